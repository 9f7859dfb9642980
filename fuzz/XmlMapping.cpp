#include "XmlMapping.h"

#include "FuzzSupport.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/rpc/XmlChecks.h"
#include "platform/rpc/XmlReplyFilter.h"

#include <QHash>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

using namespace platform;
using namespace platform::rpc;

namespace fuzzsupport {

namespace {

// Whether a mapped text may hold U+FFFD: only when the reply wrote one. Set per input.
bool replacementWritten = true;

// A reply read as UTF-8 can write U+FFFD only as its own bytes or by a character reference;
// for other encodings the check is left alone.
bool mayWriteReplacement(const std::uint8_t *data, std::size_t size)
{
    const char *bytes = reinterpret_cast<const char *>(data);
    std::size_t mark = 0;
    if (platform::rpc::wideEncoding(bytes, size, mark))
        return true;
    if (const std::optional<QByteArray> declared = platform::rpc::declaredEncoding(bytes, size);
        declared && !platform::rpc::readAsUtf8(*declared))
        return true;
    const std::string_view text(bytes, size);
    return text.find("\xef\xbf\xbd") != std::string_view::npos || text.find("&#") != std::string_view::npos;
}

void touch(const Value &value, int depth);

void touchRecord(const RecordPtr &record, int depth)
{
    // Collections and arrays count as levels too: a record in a collection held by a top-level
    // record arrives here with depth 2.
    check(depth < 200, "records nest no deeper than the mapping allows");
    const valueobjects::RecordClass &cls = record->recordClass();
    for (std::size_t i = 0; i < cls.properties.size(); ++i)
        touch(record->propertyValue(int(i)), depth + 1);
}

void touch(const Value &value, int depth)
{
    if (const std::optional<QString> text = value.text()) {
        // pugixml ends strings at a NUL, so a NUL that reached a value means one was cut.
        check(!text->contains(QChar(0)), "no mapped text holds a NUL");
        check(replacementWritten || !text->contains(QChar(QChar::ReplacementCharacter)),
              "no character is silently replaced");
        (void)qHash(*text);
    } else if (const RecordPtr record = value.record()) {
        touchRecord(record, depth);
    } else if (const CollectionPtr collection = value.collection()) {
        for (const Value &v : collection->source())
            touch(v, depth + 1);
    } else if (const ArrayPtr array = value.array()) {
        for (const Value &v : *array)
            touch(v, depth + 1);
    }
}

} // namespace

int mapReply(const std::uint8_t *data, std::size_t size, const char *path,
             const valueobjects::RecordClass *resultType, const valueobjects::RecordClass *resultElementType)
{
    static const XmlReplyFilter filter;
    static const ElementPath elementPath = ElementPath::parse(QString::fromLatin1(path)).value();
    replacementWritten = mayWriteReplacement(data, size);
    QByteArray buffer(reinterpret_cast<const char *>(data), qsizetype(size)); // parsed in place
    const XmlMapping mapping = filter.deserialize(buffer, elementPath, resultType, resultElementType);
    static const bool verbose = qEnvironmentVariableIsSet("FUZZ_VERBOSE");
    if (verbose)
        std::fprintf(stderr, "mapping: %s\n",
                     mapping.fault ? qPrintable(mapping.fault->faultString) : "no fault");
    if (mapping.fault) {
        check(mapping.value.isAbsent(), "a fault carries no value");
        check(!mapping.fault->faultCode.isEmpty(), "a fault has a code");
        return 0;
    }
    // A reply with a NUL byte in a byte encoding is not XML; it must never map.
    const bool wide = size >= 2 && (data[0] == 0 || data[1] == 0 || (data[0] == 0xfe && data[1] == 0xff) ||
                                    (data[0] == 0xff && data[1] == 0xfe));
    check(wide || !std::memchr(data, 0, size), "a reply with a NUL byte is a fault");
    if (resultElementType) {
        const CollectionPtr collection = mapping.value.collection();
        check(collection != nullptr, "a list reply maps to a collection");
        for (const Value &v : collection->source()) {
            const RecordPtr record = v.record();
            check(record && &record->recordClass() == resultElementType,
                  "every entry is a record of the class");
            touchRecord(record, 0);
        }
    } else {
        const RecordPtr record = mapping.value.record();
        check(record && &record->recordClass() == resultType,
              "a one-record reply maps to a record of the class");
        touchRecord(record, 0);
    }
    return 0;
}

} // namespace fuzzsupport
