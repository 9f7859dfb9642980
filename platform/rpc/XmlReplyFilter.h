#pragma once
// Reads an XML reply and maps the elements that an element path finds onto records, by
// property name. Parsed in place with pugixml: no entity is expanded beyond the predefined
// ones and character references, and no external entity or DTD is ever read.
//
// Names map to property names namespace-aware: an element or attribute in no namespace
// maps by its local name, one in a known namespace by its canonical prefix, "_" and its
// local name (itunes:duration -> itunes_duration, whatever prefix the document chose), one
// in any other namespace maps to nothing.
//
// A reply in a byte encoding other than UTF-8 is decoded as its XML declaration names it, and
// every mapped text must be valid UTF-8 after that: what cannot be decoded is a fault, never a
// text with U+FFFD in it.

#include "platform/events/Value.h"
#include "platform/rpc/Fault.h"
#include "platform/valueobjects/IValueObject.h"

#include <QByteArray>
#include <QStringView>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::rpc {

// "/" is the root element itself; "/::channel/::item" every item child of the root's
// channel children. Steps name elements as property names do (namespaces mapped).
class ElementPath {
public:
    ElementPath() = default;
    [[nodiscard]] static std::optional<ElementPath> parse(QStringView text);
    [[nodiscard]] const std::vector<std::string> &steps() const { return m_steps; }

private:
    std::vector<std::string> m_steps;
};

struct XmlMapping {
    Value value;                // one record, a collection of records, or absent
    std::optional<Fault> fault; // set when the reply could not be mapped
};

class XmlReplyFilter {
public:
    XmlReplyFilter();
    ~XmlReplyFilter();
    XmlReplyFilter(const XmlReplyFilter &) = delete;
    XmlReplyFilter &operator=(const XmlReplyFilter &) = delete;

    // Maps the reply held in buffer, which is parsed in place and then taken over by the records
    // for their texts (it is left empty).
    // With a result element type the value is an ordered collection of records (also of one
    // or none); else with a result type one record, and a fault when the path finds nothing.
    [[nodiscard]] XmlMapping deserialize(QByteArray &buffer, const ElementPath &path,
                                         const valueobjects::RecordClass *resultType,
                                         const valueobjects::RecordClass *resultElementType) const;

    // Known namespaces and their canonical prefixes.
    struct KnownNamespace {
        const char *uri;
        const char *prefix;
        bool anyCase; // feeds write the URI with other capitals too
    };
    [[nodiscard]] static const std::vector<KnownNamespace> &knownNamespaces();

    // A record class's property names as UTF-8 and their hash table; built once per class.
    class ClassLookup;
    [[nodiscard]] const ClassLookup &lookup(const valueobjects::RecordClass &recordClass) const;

private:
    // Record classes are made once and never change, so their address is a stable key.
    mutable std::unordered_map<const valueobjects::RecordClass *, std::unique_ptr<ClassLookup>> m_lookups;
};

} // namespace platform::rpc
