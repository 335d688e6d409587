#!/usr/bin/env python3
"""Writes the hand-made report templates of the report library's tests (run from this folder).

Every file here is made by this script from text in it; none comes from another program. Lines end with
CR LF, as the report engine writes them. Run it again after changing a fixture and review the diff.
"""
import gzip
import struct
import zlib

CRLF = "\r\n"


def save(name, text, encoding="utf-8"):
    with open(name, "wb") as f:
        f.write(text.encode(encoding) if isinstance(text, str) else text)


def lines(*rows):
    return CRLF.join(rows) + CRLF


# The colour sheet: A4, 10 mm margins, a title band with Persian labels and values, a picture, a line.
sheet = lines(
    '<?xml version="1.0" encoding="utf-8" standalone="no"?>',
    '<TfrxReport Version="6.0" DotMatrixReport="False" PreviewOptions.Zoom="1" PrintOptions.Printer="Default" PrintOptions.PrintOnSheet="0" ReportOptions.CreateDate="45000.5" ReportOptions.Description.Text="برگهٔ آزمون" ReportOptions.LastChange="45000.5" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end.">',
    '  <Variables>',
    '    <item Name=" بازرسی"/>',
    '    <item Name="appTitle" Value="\'کارگاه آزمون\'"/>',
    '    <item Name="ID" Value="\'\'"/>',
    '    <item Name="name"/>',
    '  </Variables>',
    '  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>',
    '  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">',
    '    <TfrxReportTitle Name="ReportTitle1" Height="491.3389" Left="0" Top="18.89765" Width="718.1107">',
    '      <TfrxMemoView Name="memTitle" Left="0" Top="0" Width="718.1107" Height="37.7953" Font.Charset="1" Font.Color="0" Font.Height="-21" Font.Name="Tahoma" Font.Style="1" HAlign="haCenter" ParentFont="False" RTLReading="True" VAlign="vaCenter" Text="[appTitle]"/>',
    '      <TfrxLineView Name="Line1" Left="0" Top="45.35436" Width="718.1107" Height="0" Frame.Typ="4" Frame.Width="1.5"/>',
    '      <TfrxMemoView Name="lblName" Left="566.92950" Top="56.69295" Width="151.1812" Height="30.23624" Font.Charset="1" Font.Color="0" Font.Height="-13" Font.Name="Tahoma" Font.Style="1" HAlign="haRight" ParentFont="False" RTLReading="True" VAlign="vaCenter" Text="نام مالک:"/>',
    '      <TfrxMemoView Name="memName" Left="219.21274" Top="56.69295" Width="340.1577" Height="30.23624" Frame.Typ="8" HAlign="haRight" RTLReading="True" VAlign="vaCenter" Text="[name]"/>',
    '      <TfrxMemoView Name="memDesc" Left="0" Top="94.48825" Width="559.37044" Height="113.3859" Frame.Typ="15" HAlign="haRight" RTLReading="True" Text="[desc]"/>',
    '      <TfrxPictureView Name="chassisPicture" Left="0" Top="215.43321" Width="188.9765" Height="188.9765" Center="True" Frame.Typ="15" HightQuality="True" Transparent="False" TransparentColor="16777215"/>',
    '      <TfrxShapeView Name="Shape1" Left="529.1342" Top="215.43321" Width="188.9765" Height="94.48825" Fill.BackColor="15790320" Shape="skRoundRectangle"/>',
    '    </TfrxReportTitle>',
    '  </TfrxReportPage>',
    '</TfrxReport>',
)
save("sheet.fr3", sheet)

# Elements and attributes the library does not know, comma decimals, ordinals, a comment and designer
# settings after the root.
unknown = lines(
    '<?xml version="1.0" encoding="utf-8" standalone="no"?>',
    '<TfrxReport Version="5.3" IniFile="\\Software\\Fast Reports" PreviewOptions.Buttons="4095" ReportOptions.CreateDate="43642,3574349074" ScriptLanguage="PascalScript" ScriptText.Text="procedure Memo1OnBeforePrint(Sender: TfrxComponent);&#13;&#10;begin&#13;&#10;end;&#13;&#10;&#13;&#10;begin&#13;&#10;&#13;&#10;end." Zeta="keep me">',
    '  <Datasets>',
    '    <item DataSet="frxDBDataset1" DataSetName="Cars"/>',
    '  </Datasets>',
    '  <!-- a comment between elements -->',
    '  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000">',
    '    <TfrxADOQuery Name="ADOQuery1" SQL.Text="SELECT * FROM cars WHERE a &#60; 3" Left="20" Top="20"/>',
    '  </TfrxDataPage>',
    '  <TfrxReportPage Name="Page1" Orientation="1" PaperWidth="297" PaperHeight="210" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10" HGuides.Text="37,7953&#13;&#10;75,5906" Mystery="1">',
    '    <TfrxPageHeader Name="PageHeader1" Height="30,23624" Left="0" Top="18,89765" Width="1046,92981" Stretched="1">',
    '      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="200" Height="20" OnBeforePrint="Memo1OnBeforePrint" HAlign="2" VAlign="2" WordWrap="0" GapX="4" Text="صفحه [Page#]">',
    '        <Formats>',
    '          <item/>',
    '        </Formats>',
    '      </TfrxMemoView>',
    '      <TfrxBarCodeView Name="BarCode1" Left="300" Top="0" Width="79" Height="20" BarType="bcCode39" Expression="&#60;Cars.&#34;chassis&#34;&#62;" Rotation="0" Text="12345678"/>',
    '      <TfrxSysMemoView Name="SysMemo1" Left="600" Top="0" Width="100" Height="20" Font.Color="255" Font.Height="-11" Font.Name="Arial" Font.Style="3" ParentFont="False" Text="[Date]"/>',
    '    </TfrxPageHeader>',
    '    <TfrxMasterData Name="MasterData1" Height="22,67718" Left="0" Top="71,81107" Width="1046,92981" DataSet="frxDBDataset1" DataSetName="Cars" RowCount="0"/>',
    '  </TfrxReportPage>',
    '</TfrxReport>',
) + "[Designer]\r\nLeft=10\r\nTop=20\r\n"
save("unknown.fr3", unknown)


# A file of an older engine: no standalone, variables in the root's binary data, texts other than the
# memo text in Windows-1256, a 3.x memo text, LF line ends.
def item_entry(text):
    raw = text.encode("cp1256")
    return b"\x01\x0c" + struct.pack("<I", len(raw)) + raw + b"\x00"


def short(name):
    return bytes([len(name)]) + name.encode("ascii")


propdata = (short("Left") + b"\x03" + struct.pack("<h", 300) + short("Top") + b"\x02" + bytes([40])
            + short("Datasets") + b"\x01" + b"\x00"
            + short("Variables") + b"\x01"
            + item_entry(' Name=" سفارش"')
            + item_entry(' Name="workshop" Value="\'کارگاه\'"')
            + item_entry(' Name="count" Value="12"')
            + b"\x00"
            + short("Style") + b"\x01" + b"\x00"
            + b"\x00")
old = b"".join([
    b'<?xml version="1.0" encoding="utf-8"?>\n',
    b'<TfrxReport Version="4.7" IniFile="C:\\' + "کارگاه".encode("cp1256") + b'\\set.ini" PropData="' + propdata.hex().upper().encode() + b'">\n',
    b'  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>\n',
    b'  <TfrxReportPage Name="Page1" PaperWidth="148" PaperHeight="210" PaperSize="11" LeftMargin="5" RightMargin="5" TopMargin="5" BottomMargin="5" Font.Name="' + "تاهوما".encode("cp1256") + b'">\n',
    b'    <TfrxReportTitle Name="ReportTitle1" Height="100" Left="0" Top="20" Width="521.5751">\n',
    b'      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="200" Height="20" Color="16777215" Memo.Text="' + "کارگاه".encode("cp1256") + b'"/>\n',
    b'      <TfrxMemoView Name="Memo2" Left="0" Top="30" Width="200" Height="20" Text="' + "درود".encode("utf-8") + b'"/>\n',
    b'    </TfrxReportTitle>\n',
    b'  </TfrxReportPage>\n',
    b'</TfrxReport>\n',
])
save("oldform.fr3", old)

# The colour sheet compressed as a whole (a fixed time stamp keeps the file stable).
with open("compressed.fr3", "wb") as f:
    f.write(gzip.compress(sheet.encode("utf-8"), mtime=0))


# Embedded pictures: a bitmap (with its size field) and a PNG (without), as the engine stores them.
def bmp(width, height, rgb):
    row = bytes(rgb[::-1]) * width
    row += b"\x00" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    return header + info + pixels


def png(width, height, rgb):
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def propdata_picture(class_name, data, with_size):
    payload = bytes([len(class_name)]) + class_name.encode() + (struct.pack("<I", len(data)) if with_size else b"") + data
    return (b"\x04Data\x0a" + struct.pack("<I", len(payload)) + payload).hex().upper()


pictures = lines(
    '<?xml version="1.0" encoding="utf-8" standalone="no"?>',
    '<TfrxReport Version="6.0" ScriptLanguage="PascalScript" ScriptText.Text="begin&#13;&#10;&#13;&#10;end.">',
    '  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>',
    '  <TfrxReportPage Name="Page1" PaperWidth="100" PaperHeight="100" PaperSize="256">',
    '    <TfrxReportTitle Name="ReportTitle1" Height="300" Left="0" Top="20" Width="377.953">',
    '      <TfrxPictureView Name="Bitmap1" Left="0" Top="0" Width="100" Height="50" HightQuality="False" Transparent="False" TransparentColor="16777215" Picture.PropData="' + propdata_picture("TBitmap", bmp(4, 2, (255, 0, 0)), True) + '"/>',
    '      <TfrxPictureView Name="Png1" Left="0" Top="60" Width="100" Height="100" KeepAspectRatio="False" HightQuality="False" Transparent="False" TransparentColor="16777215" Picture.PropData="' + propdata_picture("TPngImage", png(3, 6, (0, 0, 255)), False) + '"/>',
    '      <TfrxPictureView Name="Plain1" Left="150" Top="0" Width="100" Height="100" Stretched="False" Center="True" HightQuality="False" Transparent="False" TransparentColor="16777215" Picture.PropData="' + propdata_picture("TPngImage", png(10, 20, (0, 128, 0)), False) + '"/>',
    '    </TfrxReportTitle>',
    '  </TfrxReportPage>',
    '</TfrxReport>',
)
save("pictures.fr3", pictures)
