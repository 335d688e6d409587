#!/usr/bin/env python3
"""Writes the four report templates the installation lays out beside the programs (run from this folder):

  report.fr3   colour inspection sheet, A4, with the body diagram
  report1.fr3  technical inspection sheet, A4, with the nine parts
  report2.fr3  injector service sheet, A5, with the ten jobs
  report3.fr3  the car's file, A4: the car, then one line per record of the dataset "history" over as many
               sheets as needed, then the body diagram with the pens of the colour visits

The files are in the report engine's template format (one start tag per line, CR LF line ends), so a
workshop can redesign them. Geometry is given here in millimetres and written in report units (pixels at
96 dpi). Run it again after changing a sheet and review the diff.
"""

CRLF = "\r\n"
PX_PER_MM = 3.77953

# Colours as the format stores them: 0x00BBGGRR in decimal.
def colour(r, g, b):
    return (b << 16) | (g << 8) | r

NAVY = colour(31, 56, 100)
WHITE = colour(255, 255, 255)
BAR = colour(221, 230, 240)
LABEL = colour(244, 246, 249)
GREY = colour(110, 110, 110)
BLACK = 0
FONT = "Tahoma"


def px(mm):
    value = round(mm * PX_PER_MM, 5)
    text = ("%.5f" % value).rstrip("0").rstrip(".")
    return text if text != "-0" else "0"


def escape(text):
    return (text.replace("&", "&#38;").replace("<", "&#60;").replace(">", "&#62;")
            .replace('"', "&#34;").replace("\r\n", "&#13;&#10;"))


class Sheet:
    """One template: a report page with bands, each band a list of object lines."""

    def __init__(self, description, width_mm, height_mm, paper_code, margin_mm, variables):
        self.description = description
        self.width = width_mm
        self.height = height_mm
        self.code = paper_code
        self.margin = margin_mm
        self.inner = width_mm - 2 * margin_mm
        self.variables = variables
        self.bands = []
        self.names = set()

    def band(self, kind, name, height_mm, stretched=False, child=None, extra=()):
        attributes = [("Name", name), ("FillType", "ftBrush"), ("Height", px(height_mm)), ("Left", "0"),
                      ("Top", px(5 + sum(b["height"] + 8 for b in self.bands))), ("Width", px(self.inner))]
        if child:
            attributes.append(("Child", child))
        if stretched:
            attributes.append(("Stretched", "True"))
        attributes += list(extra)
        band = {"kind": kind, "attributes": attributes, "objects": [], "height": height_mm}
        self.bands.append(band)
        return band

    def unique(self, name):
        assert name not in self.names, name
        self.names.add(name)
        return name

    def memo(self, band, name, left, top, width, height, text, size=10, bold=False, align="haRight",
             valign="vaCenter", fill=None, colour_=BLACK, frame=0, frame_colour=GREY, stretch=False,
             wrap=True):
        a = [("Name", self.unique(name)), ("Left", px(left)), ("Top", px(top)), ("Width", px(width)),
             ("Height", px(height))]
        if fill is not None:
            a += [("Fill.BackColor", str(fill))]
        a += [("Font.Charset", "1"), ("Font.Color", str(colour_)), ("Font.Height", str(-round(size * 96 / 72))),
              ("Font.Name", FONT), ("Font.Style", "1" if bold else "0")]
        if frame:
            a += [("Frame.Color", str(frame_colour)), ("Frame.Typ", str(frame))]
        a += [("GapX", "6"), ("HAlign", align), ("ParentFont", "False"), ("RTLReading", "True")]
        if stretch:
            a += [("StretchMode", "smActualHeight")]
        a += [("VAlign", valign)]
        if not wrap:
            a += [("WordWrap", "False")]
        a += [("Text", text)]
        band["objects"].append(("TfrxMemoView", a))

    def line(self, band, name, left, top, width, weight=1.5, colour_=NAVY):
        band["objects"].append(("TfrxLineView", [
            ("Name", self.unique(name)), ("Left", px(left)), ("Top", px(top)), ("Width", px(width)), ("Height", "0"),
            ("Frame.Color", str(colour_)), ("Frame.Typ", "4"), ("Frame.Width", str(weight))]))

    def picture(self, band, name, left, top, width, height):
        band["objects"].append(("TfrxPictureView", [
            ("Name", self.unique(name)), ("Left", px(left)), ("Top", px(top)), ("Width", px(width)),
            ("Height", px(height)), ("Center", "True"), ("Frame.Color", str(GREY)), ("Frame.Typ", "15"),
            ("HightQuality", "True"), ("Transparent", "False"), ("TransparentColor", "16777215")]))

    # Parts every sheet shares.

    def title(self, band, sheet_title, big):
        """The workshop title on a dark bar, the sheet's name under it, the number and the date."""
        self.memo(band, "memAppTitle", 0, 0, self.inner, 11 if big else 9, "[appTitle]", size=16 if big else 13,
                  bold=True, align="haCenter", fill=NAVY, colour_=WHITE)
        self.memo(band, "memSheetTitle", 0, 12 if big else 10, self.inner, 8 if big else 7, sheet_title,
                  size=13 if big else 11, bold=True, align="haCenter", colour_=NAVY)
        top = 21 if big else 18
        self.line(band, "lineTitle", 0, top, self.inner)
        half = self.inner / 2
        size = 10 if big else 8
        self.memo(band, "memNumber", half, top + 1.5, half, 6, "شماره پذیرش: [ID]", size=size, bold=True)
        self.memo(band, "memDateTime", 0, top + 1.5, half, 6, "تاریخ و ساعت: [adatetimePadded]", size=size, bold=True,
                  align="haLeft")

    def section(self, band, name, top, text, left=0, width=None, size=10):
        """A section heading on a light bar."""
        self.memo(band, name, left, top, width if width is not None else self.inner, 6.5, text, size=size, bold=True,
                  fill=BAR, colour_=NAVY, frame=15, frame_colour=BAR)

    def field(self, band, name, left, top, label_width, value_width, height, label, variable, size=10):
        """A label cell and its value cell, right to left: the label stands on the right."""
        self.memo(band, "lbl" + name, left + value_width, top, label_width, height, label, size=size, bold=True,
                  fill=LABEL, frame=15)
        self.memo(band, "mem" + name, left, top, value_width, height, "[%s]" % variable, size=size, frame=15)

    def customer(self, band, top, row, size=10):
        """The owner's and the car's particulars in two columns, the chassis number across."""
        half = self.inner / 2
        label = 32 if self.inner > 150 else 25
        value = half - label
        rows = [[("Name", "نام مالک", "name"), ("Phone", "تلفن", "phonenumber")],
                [("Color", "رنگ و نوع خودرو", "color"), ("Plaque", "شماره پلاک", "plaque")]]
        y = top
        for pair in rows:
            (n1, l1, v1), (n2, l2, v2) = pair
            self.field(band, n1, half, y, label, value, row, l1, v1, size)
            self.field(band, n2, 0, y, label, value, row, l2, v2, size)
            y += row
        self.field(band, "Chassis", 0, y, label, self.inner - label, row, "شماره شاسی", "chassis", size)
        return y + row

    def free_text(self, band, name, heading, variable, height, size=10):
        """A heading and a framed box that grows with its text."""
        self.section(band, "sec" + name, 0, heading, size=size)
        self.memo(band, "mem" + name, 0, 6.5, self.inner, height, "[%s]" % variable, size=size, valign="vaTop",
                  frame=15, stretch=True)

    def signatures(self, band, height, size=10):
        width = self.inner * 0.38
        self.memo(band, "memInspectorSign", self.inner - width, 3, width, height - 3, "مهر و امضای کارشناس",
                  size=size, bold=True, align="haCenter", valign="vaTop", frame=15)
        self.memo(band, "memOwnerSign", 0, 3, width, height - 3, "امضای مالک خودرو", size=size, bold=True,
                  align="haCenter", valign="vaTop", frame=15)

    def footer(self, band, size=8):
        self.line(band, "lineFooter", 0, 0.5, self.inner, weight=0.75, colour_=GREY)
        self.memo(band, "memPage", 0, 1.5, self.inner / 3, 5, "صفحه [Page#] از [TotalPages#]", size=size,
                  align="haLeft", colour_=GREY)
        self.memo(band, "memFooterTitle", self.inner / 3, 1.5, self.inner * 2 / 3, 5, "[appTitle]", size=size,
                  colour_=GREY)

    def write(self, path):
        out = ['<?xml version="1.0" encoding="utf-8" standalone="no"?>',
               '<TfrxReport Version="6.0" DotMatrixReport="False" PreviewOptions.Zoom="1" '
               'PrintOptions.Printer="Default" PrintOptions.PrintOnSheet="0" ReportOptions.CreateDate="46000" '
               'ReportOptions.Description.Text="%s" ReportOptions.LastChange="46000" ScriptLanguage="PascalScript" '
               'ScriptText.Text="begin&#13;&#10;&#13;&#10;end.">' % escape(self.description),
               '  <Variables>',
               '    <item Name=" %s"/>' % escape("درواک")]
        for name in self.variables:
            out.append("    <item Name=\"%s\" Value=\"''\"/>" % name)
        out += ['  </Variables>',
                '  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>',
                '  <TfrxReportPage Name="Page1" PaperWidth="%s" PaperHeight="%s" PaperSize="%d" LeftMargin="%s" '
                'RightMargin="%s" TopMargin="%s" BottomMargin="%s">'
                % (self.width, self.height, self.code, self.margin, self.margin, self.margin, self.margin)]
        for band in self.bands:
            attributes = " ".join('%s="%s"' % (k, escape(v)) for k, v in band["attributes"])
            out.append("    <%s %s>" % (band["kind"], attributes))
            for kind, attrs in band["objects"]:
                out.append("      <%s %s/>" % (kind, " ".join('%s="%s"' % (k, escape(v)) for k, v in attrs)))
            out.append("    </%s>" % band["kind"])
        out += ["  </TfrxReportPage>", "</TfrxReport>"]
        with open(path, "wb") as f:
            f.write((CRLF.join(out) + CRLF).encode("utf-8"))


COMMON = ["appTitle", "ID", "adatetime", "adate", "hour", "name", "phonenumber", "color", "chassis", "plaque", "desc",
          "hourPadded", "adatetimePadded"]


def colour_sheet():
    s = Sheet("برگه کارشناسی رنگ خودرو", 210, 297, 9, 10, COMMON + ["colorInspection", "chassisInspection"])
    head = s.band("TfrxReportTitle", "bandTitle", 30, child="bandCustomer")
    s.title(head, "برگه کارشناسی رنگ خودرو", True)
    owner = s.band("TfrxChild", "bandCustomer", 33, child="bandInspection")
    s.section(owner, "secCustomer", 0, "مشخصات مالک و خودرو")
    s.customer(owner, 8, 8)
    check = s.band("TfrxChild", "bandInspection", 118, stretched=True, child="bandDesc")
    picture_width = 78
    text_width = s.inner - picture_width - 4
    s.section(check, "secInspection", 0, "نتیجه کارشناسی رنگ", left=picture_width + 4, width=text_width)
    s.memo(check, "memColorInspection", picture_width + 4, 6.5, text_width, 108, "[colorInspection]",
           valign="vaTop", frame=15, stretch=True)
    s.section(check, "secDiagram", 0, "نمودار بدنه خودرو", width=picture_width)
    s.picture(check, "chassisPicture", 0, 6.5, picture_width, 82)
    # The legend of the pens: the program draws each drawing visit's colour and date into it.
    s.picture(check, "penLegend", 0, 89.5, picture_width, 25)
    desc = s.band("TfrxChild", "bandDesc", 32, stretched=True, child="bandSign")
    s.free_text(desc, "Desc", "توضیحات", "desc", 24)
    sign = s.band("TfrxChild", "bandSign", 28)
    s.signatures(sign, 26)
    foot = s.band("TfrxPageFooter", "bandFooter", 7)
    s.footer(foot)
    return s


TECHNICAL_PARTS = [("motortuning", "تنظیم موتور"), ("motor", "موتور"), ("front", "جلوبندی"),
                   ("clutch", "گیربکس و صفحه کلاچ"), ("wheel", "لاستیک و چرخها"), ("differential", "دیفرانسیل"),
                   ("ecu", "کامپیوتر خودرو (ECU)"), ("battery", "باتری"), ("dynamo", "دینام")]

INJECTOR_JOBS = [("wash", "شستشوی انژکتور"), ("valve", "تایپ سوپاپ"), ("candle", "تعویض شمعها"),
                 ("timingbelt", "تعویض تسمه تایم"), ("candleservice", "سرویس شمع\u200cها"),
                 ("gasfilter", "تعویض صافی بنزین"), ("stopmotor", "سرویس استوپ موتور"), ("wire", "تعویض وایرها"),
                 ("rpm", "سرویس سنسور دور موتور"), ("lights", "تنظیم نور چراغ خودرو")]

PERSIAN_DIGITS = "۰۱۲۳۴۵۶۷۸۹"


def persian(number):
    return "".join(PERSIAN_DIGITS[int(d)] for d in str(number))


def table(s, band, top, rows, item_heading, value_heading, row_height, size):
    """A numbered table, right to left: number, item, the item's variable."""
    number_width = 12 if s.inner > 150 else 10
    value_width = 60 if s.inner > 150 else 36
    item_width = s.inner - number_width - value_width
    heading = dict(size=size, bold=True, align="haCenter", fill=LABEL, frame=15)
    s.memo(band, "hdrNumber", s.inner - number_width, top, number_width, row_height, "ردیف", **heading)
    s.memo(band, "hdrItem", value_width, top, item_width, row_height, item_heading, **heading)
    s.memo(band, "hdrValue", 0, top, value_width, row_height, value_heading, **heading)
    y = top + row_height
    for index, (variable, caption) in enumerate(rows, 1):
        key = variable[0].upper() + variable[1:]
        s.memo(band, "num" + key, s.inner - number_width, y, number_width, row_height, persian(index), size=size,
               align="haCenter", frame=15)
        s.memo(band, "lbl" + key, value_width, y, item_width, row_height, caption, size=size, frame=15)
        s.memo(band, "mem" + key, 0, y, value_width, row_height, "[%s]" % variable, size=size, bold=True,
               align="haCenter", frame=15)
        y += row_height
    return y


def technical_sheet():
    s = Sheet("برگه معاینه فنی خودرو", 210, 297, 9, 10,
              COMMON + [v for v, _ in TECHNICAL_PARTS] + ["func"])
    head = s.band("TfrxReportTitle", "bandTitle", 30, child="bandCustomer")
    s.title(head, "برگه معاینه فنی خودرو", True)
    owner = s.band("TfrxChild", "bandCustomer", 33, child="bandParts")
    s.section(owner, "secCustomer", 0, "مشخصات مالک و خودرو")
    s.customer(owner, 8, 8)
    parts = s.band("TfrxChild", "bandParts", 91, child="bandFunc")
    s.section(parts, "secParts", 0, "وضعیت بخشهای خودرو")
    table(s, parts, 8, TECHNICAL_PARTS, "بخش", "وضعیت", 8, 10)
    func = s.band("TfrxChild", "bandFunc", 27, stretched=True, child="bandDesc")
    s.free_text(func, "Func", "عملکرد خودرو", "func", 18)
    desc = s.band("TfrxChild", "bandDesc", 27, stretched=True, child="bandSign")
    s.free_text(desc, "Desc", "توضیحات", "desc", 18)
    sign = s.band("TfrxChild", "bandSign", 28)
    s.signatures(sign, 26)
    foot = s.band("TfrxPageFooter", "bandFooter", 7)
    s.footer(foot)
    return s


def injector_sheet():
    s = Sheet("برگه خدمات انژکتور", 148, 210, 11, 8, COMMON + [v for v, _ in INJECTOR_JOBS] + ["func"])
    head = s.band("TfrxReportTitle", "bandTitle", 26, child="bandCustomer")
    s.title(head, "برگه خدمات انژکتور و موتور", False)
    owner = s.band("TfrxChild", "bandCustomer", 27.5, child="bandJobs")
    s.section(owner, "secCustomer", 0, "مشخصات مالک و خودرو", size=9)
    s.customer(owner, 7, 6.5, size=8)
    jobs = s.band("TfrxChild", "bandJobs", 75, child="bandFunc")
    s.section(jobs, "secJobs", 0, "خدمات انجام شده", size=9)
    table(s, jobs, 7.5, INJECTOR_JOBS, "خدمت", "انجام شد", 6, 8)
    func = s.band("TfrxChild", "bandFunc", 17.5, stretched=True, child="bandDesc")
    s.free_text(func, "Func", "عملکرد خودرو", "func", 10, size=8)
    desc = s.band("TfrxChild", "bandDesc", 19.5, stretched=True, child="bandSign")
    s.free_text(desc, "Desc", "توضیحات", "desc", 12, size=8)
    sign = s.band("TfrxChild", "bandSign", 20)
    s.signatures(sign, 19, size=8)
    foot = s.band("TfrxPageFooter", "bandFooter", 6)
    s.footer(foot, size=7)
    return s


HISTORY_COLUMNS = [("Kind", "نوع", "kind", 30), ("Number", "شماره", "ID", 18), ("DateTime", "تاریخ و ساعت", "adatetime", 34)]


def history_sheet():
    """The car's file: the car on every sheet, its records newest first, the diagram at the end."""
    s = Sheet("پرونده خودرو", 210, 297, 9, 10,
              ["appTitle", "name", "phonenumber", "color", "chassis", "plaque", "count", "printDate"])
    head = s.band("TfrxPageHeader", "bandHeader", 80)
    s.memo(head, "memAppTitle", 0, 0, s.inner, 11, "[appTitle]", size=16, bold=True, align="haCenter", fill=NAVY,
           colour_=WHITE)
    s.memo(head, "memSheetTitle", 0, 12, s.inner, 8, "پرونده خودرو", size=13, bold=True, align="haCenter",
           colour_=NAVY)
    s.line(head, "lineTitle", 0, 21, s.inner)
    half = s.inner / 2
    s.memo(head, "memCount", half, 22.5, half, 6, "تعداد رکوردها: [count]", bold=True)
    s.memo(head, "memPrintDate", 0, 22.5, half, 6, "تاریخ چاپ: [printDate]", bold=True, align="haLeft")
    s.section(head, "secCustomer", 30, "مشخصات آخرین مالک و خودرو")
    s.customer(head, 38, 8)
    s.section(head, "secHistory", 64, "سوابق خودرو (جدیدترین در بالا)")
    heading = dict(size=9, bold=True, align="haCenter", fill=LABEL, frame=15)
    right = s.inner
    for name, caption, _, width in HISTORY_COLUMNS:
        s.memo(head, "hdr" + name, right - width, 72, width, 7, caption, **heading)
        right -= width
    s.memo(head, "hdrSummary", 0, 72, right, 7, "خلاصه", **heading)
    # One line per record of the dataset "history"; RowCount 1 shows the designer's sample line.
    rows = s.band("TfrxMasterData", "bandHistory", 7, stretched=True,
                  extra=[("Frame.Color", str(GREY)), ("Frame.Typ", "8"), ("DataSetName", "history"),
                         ("RowCount", "1")])
    right = s.inner
    for name, _, field, width in HISTORY_COLUMNS:
        s.memo(rows, "mem" + name, right - width, 0, width, 7, '[history."%s"]' % field, size=9, align="haCenter")
        right -= width
    s.memo(rows, "memSummary", 0, 0, right, 7, '[history."summary"]', size=9, stretch=True)
    picture = s.band("TfrxReportSummary", "bandDiagram", 96)
    s.section(picture, "secDiagram", 3, "نمودار بدنه خودرو و رنگ قلم بازدیدهای تشخیص رنگ")
    picture_width = 78
    s.picture(picture, "chassisPicture", s.inner - picture_width, 11, picture_width, 82)
    # The legend of the pens: the program draws each colour visit's pen colour and date into it.
    s.picture(picture, "penLegend", s.inner - picture_width - 4 - 70, 11, 70, 82)
    foot = s.band("TfrxPageFooter", "bandFooter", 7)
    s.footer(foot)
    return s


if __name__ == "__main__":
    colour_sheet().write("report.fr3")
    technical_sheet().write("report1.fr3")
    injector_sheet().write("report2.fr3")
    history_sheet().write("report3.fr3")
