/*
 * Writes template nodes to clipboard bytes with QDataStream and reads them back. Each entry is the
 * object's page rectangle followed by its node tree: class name, attribute count, name and value
 * pairs, child count, then each child the same way. Reading caps attribute and entry counts at
 * MostObjects and nesting at DeepestNesting. It stops at the first entry that fails and keeps the
 * entries read before it.
 */
#include "report_designer/model/designerclipboard.h"

#include <QDataStream>
#include <QIODevice>

#include "report_designer/model/designergeometry.h"

namespace
{

constexpr quint32 MostObjects = 10000;
constexpr int DeepestNesting = 50;

void writeNode(QDataStream &stream, const TemplateNode *node)
{
    stream << node->className() << quint32(node->attributes().size());
    for (const TemplateAttribute &attribute : node->attributes())
        stream << attribute.name << attribute.value;
    stream << quint32(node->childCount());
    for (int i = 0; i < node->childCount(); ++i)
        writeNode(stream, node->child(i));
}

std::unique_ptr<TemplateNode> readNode(QDataStream &stream, int depth = 0)
{
    QString className;
    quint32 count = 0;
    stream >> className >> count;
    // The checks come before any loop runs, so an oversized attribute count or a node nested too
    // deep is refused before its body is read.
    if (stream.status() != QDataStream::Ok || depth > DeepestNesting || count > MostObjects)
        return nullptr;
    auto node = std::make_unique<TemplateNode>(className);
    for (quint32 i = 0; i < count; ++i) {
        QString name, value;
        stream >> name >> value;
        node->setAttribute(name, value);
    }
    quint32 children = 0;
    stream >> children;
    for (quint32 i = 0; i < children && stream.status() == QDataStream::Ok; ++i) {
        // A child that reads back as null is dropped, and the loop stops as soon as the stream
        // fails.
        if (auto child = readNode(stream, depth + 1))
            node->insertChild(-1, std::move(child));
    }
    // A stream failure anywhere in the node discards the whole node.
    return stream.status() == QDataStream::Ok ? std::move(node) : nullptr;
}

} // namespace

QByteArray clipboardData(const PageRef &page, const std::vector<TemplateNode *> &objects)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream << quint32(objects.size());
    for (TemplateNode *node : objects) {
        stream << pageRectOf(page, node);
        writeNode(stream, node);
    }
    return data;
}

std::vector<ClipboardObject> readClipboardData(const QByteArray &data)
{
    std::vector<ClipboardObject> objects;
    QDataStream stream(data);
    quint32 count = 0;
    stream >> count;
    // The loop is bounded by both the stored count and MostObjects.
    for (quint32 i = 0; i < count && i < MostObjects; ++i) {
        QRectF rect;
        stream >> rect;
        std::unique_ptr<TemplateNode> node = readNode(stream);
        if (!node)
            break;
        objects.push_back({rect, std::move(node)});
    }
    return objects;
}

QString nameBase(const QString &className)
{
    // For example, TfrxMemoView gives Memo. Names without the prefix or the suffix keep those
    // parts unchanged.
    QString base = className;
    if (base.startsWith(QLatin1String("Tfrx")))
        base = base.mid(4);
    if (base.endsWith(QLatin1String("View")))
        base.chop(4);
    return base;
}
