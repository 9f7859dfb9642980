#include "platform/rpc/XmlReplyFilter.h"

#include "platform/collections/ArrayCollection.h"
#include "platform/rpc/XmlChecks.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace platform::rpc {

using valueobjects::PropertyInfo;
using valueobjects::PropertyKind;
using valueobjects::RecordClass;

namespace {

// Both are negative, so that ns >= 0 means an index into knownNamespaces(). A name with
// NoNamespace matches by its local part alone; one with OtherNamespace matches nothing.
constexpr int NoNamespace = -1;
constexpr int OtherNamespace = -2; // any namespace we do not map, or an unbound prefix
// Guards the walk against self-nesting record classes fed a deeply nested document.
constexpr int MaxRecordDepth = 64;

// Whitespace is text like any other: the blank between two CDATA sections or two inline
// elements belongs to the element's text. An element's first text is kept in the element itself
// rather than in a node of its own, which saves the node the blanks between elements would add.
constexpr unsigned ParseOptions = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_embed_pcdata;

// Hashes prefix + "_" + local (local alone without a prefix) from its length and three of
// its characters: property names of one record differ there, and the full compare follows.
std::uint32_t hashName(std::string_view prefix, std::string_view local)
{
    const std::size_t length = prefix.empty() ? local.size() : prefix.size() + 1 + local.size();
    if (length == 0)
        return 0;
    // Reads the joined name without building it. For "dc" and "date", position 3 is local[0], the
    // same "d" as in the stored name "dc_date". Both forms must hash alike, or find() would miss
    // the property.
    const auto at = [&](std::size_t i) -> unsigned char {
        if (prefix.empty())
            return static_cast<unsigned char>(local[i]);
        if (i < prefix.size())
            return static_cast<unsigned char>(prefix[i]);
        if (i == prefix.size())
            return '_';
        return static_cast<unsigned char>(local[i - prefix.size() - 1]);
    };
    auto h = std::uint32_t(length);
    h = h * 31u + at(0);
    h = h * 31u + at(length - 1);
    h = h * 31u + at(length / 2);
    // The multiplication carries differences upwards and the shift folds the high bits back into
    // the low ones, which alone choose the slot.
    h *= 2654435761u;
    return h ^ (h >> 15);
}

bool isText(pugi::xml_node node)
{
    const pugi::xml_node_type type = node.type();
    return type == pugi::node_pcdata || type == pugi::node_cdata;
}

bool isNamespaceDeclaration(const char *name)
{
    // The tests stop at the first mismatch, so a short name such as "xm" is not read past its end.
    // "xmlnsfoo" is an ordinary name.
    return name[0] == 'x' && name[1] == 'm' && name[2] == 'l' && name[3] == 'n' && name[4] == 's' &&
           (name[5] == '\0' || name[5] == ':');
}

// The name's length and its first colon, in one pass; malformed is set for an empty prefix or
// local part, or a second colon.
std::string_view scanName(const char *name, const char *&colon, bool &malformed)
{
    const char *p = name;
    for (;; ++p) {
        // Letters, the most of any name, sort above ':' and NUL: one compare passes them.
        const char c = *p;
        if (static_cast<unsigned char>(c) > ':')
            continue;
        if (c == '\0')
            break;
        if (c != ':')
            continue;
        if (colon)
            malformed = true;
        else
            colon = p;
    }
    if (colon && (colon == name || colon + 1 == p))
        malformed = true;
    return {name, std::size_t(p - name)};
}

// Names are short: word compares beat a call. Reads only the bytes of both.
bool sameBytes(const char *a, const char *b, std::size_t length)
{
    if (length > 16)
        return std::memcmp(a, b, length) == 0;
    if (length >= 8) {
        std::uint64_t a0, b0, a1, b1;
        std::memcpy(&a0, a, 8);
        std::memcpy(&b0, b, 8);
        std::memcpy(&a1, a + length - 8, 8);
        std::memcpy(&b1, b + length - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    if (length >= 4) {
        std::uint32_t a0, b0, a1, b1;
        std::memcpy(&a0, a, 4);
        std::memcpy(&b0, b, 4);
        std::memcpy(&a1, a + length - 4, 4);
        std::memcpy(&b1, b + length - 4, 4);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    for (std::size_t i = 0; i < length; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool equalsAnyCase(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(*a) != lower(*b))
            return false;
    }
    return *a == *b;
}

} // namespace

const std::vector<XmlReplyFilter::KnownNamespace> &XmlReplyFilter::knownNamespaces()
{
    static const std::vector<KnownNamespace> known = {
        {"http://purl.org/dc/elements/1.1/", "dc", false},
        {"http://www.itunes.com/dtds/podcast-1.0.dtd", "itunes", true},
        {"http://search.yahoo.com/mrss/", "media", false},
        {"http://rssnamespace.org/feedburner/ext/1.0", "feedburner", false},
        {"http://www.w3.org/2005/Atom", "atom", false},
    };
    return known;
}

class XmlReplyFilter::ClassLookup {
public:
    explicit ClassLookup(const RecordClass &recordClass)
    {
        const std::size_t count = recordClass.properties.size();
        m_names.reserve(count);
        for (const PropertyInfo &property : recordClass.properties)
            m_names.push_back(property.name.toUtf8().toStdString());
        std::size_t size = 8;
        // At most half of the slots are taken, so a probe always meets a free one and find() ends.
        // Five properties ask for 10 slots and get 16; with a power of two, the mask 15 does the
        // wrapping.
        while (size < count * 2)
            size *= 2;
        m_mask = std::uint32_t(size - 1);
        m_table.assign(size, -1);
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t slot = hashName({}, m_names[i]) & m_mask;
            // Of two properties with the same name, the earlier one keeps the slot that find()
            // meets first.
            while (m_table[slot] >= 0)
                slot = (slot + 1) & m_mask;
            m_table[slot] = int(i);
        }
    }

    // Index of the property named prefix + "_" + local (local alone without a prefix), or -1.
    [[nodiscard]] int find(std::string_view prefix, std::string_view local) const
    {
        const std::size_t length = prefix.empty() ? local.size() : prefix.size() + 1 + local.size();
        std::uint32_t slot = hashName(prefix, local) & m_mask;
        for (;;) {
            const int index = m_table[slot];
            if (index < 0)
                return -1;
            const std::string &name = m_names[std::size_t(index)];
            if (name.size() == length) {
                if (prefix.empty()) {
                    if (sameBytes(name.data(), local.data(), length))
                        return index;
                } else if (sameBytes(name.data(), prefix.data(), prefix.size()) &&
                           name[prefix.size()] == '_' &&
                           sameBytes(name.data() + prefix.size() + 1, local.data(), local.size())) {
                    return index;
                }
            }
            slot = (slot + 1) & m_mask;
        }
    }

private:
    std::vector<std::string> m_names;
    std::vector<int> m_table;
    std::uint32_t m_mask = 0;
};

namespace {

// A name resolved against the namespace declarations in scope.
struct ResolvedName {
    int ns = NoNamespace; // a known namespace's index, NoNamespace or OtherNamespace
    std::string_view local;
};

// Walks the parsed reply along the element path into records. Every element and attribute name
// of the document is checked on the way (where nothing is mapped, by a walk over the names
// alone), so that the tree is walked once.
//
// The texts go into the reply's own bytes, each moved down to the end of the texts before it.
// That is safe because the mapping reads the document in the order of its bytes and writes a
// text only once it has read everything up to that text's end: a text is never longer than
// the bytes it came from. Two reads would break that order, and are kept from it: an element's
// own text beside child elements becomes a text of its own, and the prefixes of the namespace
// declarations in scope are copied.
class Mapper {
public:
    Mapper(const XmlReplyFilter &filter, QByteArray &&reply)
        : m_filter(filter), m_block(new valueobjects::TextBlock(std::move(reply))), m_blockRef(m_block)
    {
    }
    // Gives back the room the texts did not take; the records keep the block alive.
    void finish() { m_block->shrink(); }

    // The first malformed name found on the way.
    [[nodiscard]] const std::optional<QString> &problem() const { return m_problem; }

    // Declarations of an element are in scope before its own name is resolved. The attributes'
    // names are checked here, as every element whose name is resolved comes through here.
    std::size_t pushDeclarations(pugi::xml_node element)
    {
        std::size_t pushed = 0;
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            const char *name = a.name();
            checkName(name);
            if (!isNamespaceDeclaration(name))
                continue;
            const std::string_view prefix = name[5] == ':' ? std::string_view(name + 6) : std::string_view();
            m_scope.push_back({std::string(prefix), classify(a.value(), prefix.empty())});
            if (prefix.empty())
                ++m_defaultDeclarations;
            ++pushed;
        }
        return pushed;
    }
    void pop(std::size_t count)
    {
        for (std::size_t i = m_scope.size() - count; i < m_scope.size(); ++i)
            if (m_scope[i].prefix.empty())
                --m_defaultDeclarations;
        m_scope.resize(m_scope.size() - count);
    }

    [[nodiscard]] ResolvedName resolveElement(const char *name)
    {
        const char *colon = nullptr;
        bool malformed = false;
        const std::string_view whole = scanName(name, colon, malformed);
        if (malformed)
            malformedName(name);
        if (colon)
            return resolvePrefixed(whole, colon);
        if (m_defaultDeclarations > 0)
            // Innermost first. (No std::views::reverse: clang 14 cannot read libstdc++ 12's.)
            for (auto i = m_scope.size(); i-- > 0;)
                if (m_scope[i].prefix.empty())
                    return {m_scope[i].ns, whole};
        return {NoNamespace, whole};
    }

    // Unprefixed attributes are in no namespace, whatever the default namespace is. (Their names
    // were checked with the declarations.)
    [[nodiscard]] ResolvedName resolveAttribute(const char *name) const
    {
        const char *colon = nullptr;
        bool malformed = false;
        const std::string_view whole = scanName(name, colon, malformed);
        return colon ? resolvePrefixed(whole, colon) : ResolvedName{NoNamespace, whole};
    }

    [[nodiscard]] static std::string_view prefixOf(int ns)
    {
        // Both negative values give an empty prefix, so callers must rule out OtherNamespace
        // first. Otherwise a foreign "x:title" would match the plain property "title".
        return ns >= 0 ? std::string_view(XmlReplyFilter::knownNamespaces()[std::size_t(ns)].prefix)
                       : std::string_view();
    }

    // Applies the naming rule of ClassLookup::find() to one path step: "content" in the media
    // namespace matches the step "media_content".
    [[nodiscard]] static bool matches(const ResolvedName &name, const std::string &key)
    {
        if (name.ns == OtherNamespace)
            return false;
        const std::string_view prefix = prefixOf(name.ns);
        if (prefix.empty())
            return key == name.local;
        return key.size() == prefix.size() + 1 + name.local.size() &&
               key.compare(0, prefix.size(), prefix) == 0 && key[prefix.size()] == '_' &&
               key.compare(prefix.size() + 1, std::string::npos, name.local) == 0;
    }

    [[nodiscard]] static int indexOf(const XmlReplyFilter::ClassLookup &lookup, const ResolvedName &name)
    {
        return name.ns == OtherNamespace ? -1 : lookup.find(prefixOf(name.ns), name.local);
    }

    // Calls visit for every element at the end of the path, in document order. The element's
    // declarations are in scope when visit runs. Elements off the path have their names checked.
    template <typename Visit>
    void walk(pugi::xml_node element, const ResolvedName &name, std::size_t step, const ElementPath &path,
              const Visit &visit)
    {
        if (step == path.steps().size()) {
            visit(element, name);
            return;
        }
        const std::string &key = path.steps()[step];
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            const std::size_t pushed = pushDeclarations(child);
            const ResolvedName childName = resolveElement(child.name());
            if (matches(childName, key))
                walk(child, childName, step + 1, path, visit);
            else
                checkBelow(child);
            pop(pushed);
        }
    }

    // Checks the names of everything below element (whose own name and attributes were checked).
    void checkBelow(pugi::xml_node element)
    {
        pugi::xml_node node = element.first_child();
        while (node) {
            if (node.type() == pugi::node_element)
                checkElement(node);
            node = nextInside(node, element);
        }
    }

    RecordPtr fill(pugi::xml_node element, const ResolvedName &name, const RecordClass &recordClass,
                   int depth)
    {
        if (!recordClass.create) {
            checkBelow(element);
            return nullptr;
        }
        RecordPtr record = recordClass.create();
        if (!record) {
            checkBelow(element);
            return nullptr;
        }
        const XmlReplyFilter::ClassLookup &lookup = lookupFor(recordClass);
        const std::vector<PropertyInfo> &properties = recordClass.properties;
        // Looked up before any text is written over the element's name.
        const int ownIndex = indexOf(lookup, name);

        // A property takes the first value the element offers for it.
        std::uint64_t filled = 0;
        const auto claim = [&filled](int index) {
            if (index >= 64)
                return true;
            const std::uint64_t bit = std::uint64_t(1) << index;
            if (filled & bit)
                return false;
            filled |= bit;
            return true;
        };

        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
            const char *attributeName = a.name();
            if (isNamespaceDeclaration(attributeName))
                continue;
            const int index = indexOf(lookup, resolveAttribute(attributeName));
            if (index >= 0 && properties[std::size_t(index)].kind == PropertyKind::Text && claim(index))
                setText(*record, index, a.value());
        }

        if (ownIndex >= 0 && properties[std::size_t(ownIndex)].kind == PropertyKind::Text)
            fillOwnText(*record, ownIndex, element, claim);

        // A collection's entries are gathered here first, so that its list is made once at its size.
        struct Gathered {
            int index;
            QVarLengthArray<Value, 4> values;
        };
        QVarLengthArray<Gathered, 2> collections;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            const std::size_t pushed = pushDeclarations(child);
            const ResolvedName childName = resolveElement(child.name());
            const int index = indexOf(lookup, childName);
            if (index < 0) {
                checkBelow(child);
                pop(pushed);
                continue;
            }
            const PropertyInfo &property = properties[std::size_t(index)];
            switch (property.kind) {
            case PropertyKind::Text:
                if (claim(index))
                    setText(*record, index, textContent(child));
                else
                    checkBelow(child);
                break;
            case PropertyKind::Record:
                if (property.recordClass && depth < MaxRecordDepth && claim(index)) {
                    if (RecordPtr inner = fill(child, childName, *property.recordClass, depth + 1))
                        record->setPropertyValue(index, Value(std::move(inner)));
                } else {
                    checkBelow(child);
                }
                break;
            case PropertyKind::Collection: {
                auto it = std::find_if(collections.begin(), collections.end(),
                                       [index](const Gathered &c) { return c.index == index; });
                if (it == collections.end()) {
                    collections.append(Gathered{index, {}});
                    it = collections.end() - 1;
                }
                if (!property.recordClass) {
                    it->values.append(Value(plainText(textContent(child))));
                } else if (depth < MaxRecordDepth) {
                    if (RecordPtr inner = fill(child, childName, *property.recordClass, depth + 1))
                        it->values.append(Value(std::move(inner)));
                } else {
                    checkBelow(child);
                }
                break;
            }
            }
            pop(pushed);
        }
        // A collection made here is what the setter would make of the plain array.
        for (Gathered &gathered : collections) {
            QList<Value> values;
            values.reserve(gathered.values.size());
            for (Value &value : gathered.values)
                values.append(std::move(value));
            record->setPropertyValue(
                gathered.index, Value(std::make_shared<collections::ArrayCollection>(std::move(values))));
        }
        return record;
    }

private:
    // The node after node in document order, inside root; null past root's last descendant.
    static pugi::xml_node nextInside(pugi::xml_node node, pugi::xml_node root)
    {
        if (pugi::xml_node child = node.first_child())
            return child;
        while (node != root) {
            if (pugi::xml_node sibling = node.next_sibling())
                return sibling;
            node = node.parent();
        }
        return {};
    }

    void checkElement(pugi::xml_node element)
    {
        checkName(element.name());
        for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute())
            checkName(a.name());
    }

    void checkName(const char *name)
    {
        const char *colon = nullptr;
        bool malformed = false;
        (void)scanName(name, colon, malformed);
        if (malformed)
            malformedName(name);
    }

    void malformedName(const char *name)
    {
        // Copied now: the reply's bytes take texts later.
        if (!m_problem)
            m_problem = QStringLiteral("The reply has a malformed name: %1").arg(QString::fromUtf8(name));
    }

    // The whole text content: the element's own first text, and every text and CDATA node and
    // first text of an element below it, in document order. A single text is answered in place;
    // several are joined in scratch. The names on the way are checked.
    std::string_view textContent(pugi::xml_node element)
    {
        const pugi::xml_node first = element.first_child();
        const char *embedded = element.value();
        if (!first)
            return embedded;
        if (*embedded == '\0' && isText(first) && !first.next_sibling())
            return first.value();
        m_scratch.assign(embedded);
        pugi::xml_node node = first;
        while (node) {
            if (node.type() == pugi::node_element)
                checkElement(node);
            m_scratch += node.value(); // an element's first text, or a text node's
            node = nextInside(node, element);
        }
        return m_scratch;
    }

    // The element's own text: its first text and its direct text and CDATA children; none when
    // it has none. Beside child elements it is a text of its own: its pieces come from between
    // them, so it cannot go into the reply's bytes before they are read.
    template <typename Claim>
    void fillOwnText(valueobjects::IValueObject &record, int index, pugi::xml_node element,
                     const Claim &claim)
    {
        const char *embedded = element.value();
        bool present = *embedded != '\0';
        bool children = false;
        bool joined = false;
        std::string_view text = embedded;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (!isText(child)) {
                children = children || child.type() == pugi::node_element;
                continue;
            }
            if (!present) {
                text = child.value();
                present = true;
                continue;
            }
            if (!joined) {
                m_scratch.assign(text.data(), text.size());
                joined = true;
            }
            m_scratch += child.value();
            text = m_scratch;
        }
        if (!present || !claim(index))
            return;
        if (children)
            record.setPropertyValue(index, Value(plainText(text)));
        else
            setText(record, index, text);
    }

    void setText(valueobjects::IValueObject &record, int index, std::string_view text)
    {
        if (text.size() < valueobjects::TextBlock::MaxSize && m_block->fits(text.size()))
            record.setPropertyText(
                index, {m_block, m_block->append(text.data(), text.size()), std::uint32_t(text.size())});
        else
            record.setPropertyValue(index, Value(QString::fromUtf8(text.data(), qsizetype(text.size()))));
    }

    // A text that does not go into the block.
    static QString plainText(std::string_view text)
    {
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    }

    struct Declaration {
        std::string prefix; // empty: the default namespace
        int ns;
    };

    [[nodiscard]] static int classify(const char *uri, bool isDefault)
    {
        if (*uri == '\0')
            return isDefault ? NoNamespace : OtherNamespace; // xmlns="" leaves the default
        const auto &known = XmlReplyFilter::knownNamespaces();
        for (std::size_t i = 0; i < known.size(); ++i)
            if (known[i].anyCase ? equalsAnyCase(uri, known[i].uri) : std::strcmp(uri, known[i].uri) == 0)
                return int(i);
        return OtherNamespace;
    }

    [[nodiscard]] ResolvedName resolvePrefixed(std::string_view whole, const char *colon) const
    {
        const auto at = std::size_t(colon - whole.data());
        const std::string_view local = whole.substr(at + 1);
        for (auto i = m_scope.size(); i-- > 0;) {
            const std::string &prefix = m_scope[i].prefix;
            if (prefix.size() == at && sameBytes(prefix.data(), whole.data(), at))
                return {m_scope[i].ns, local};
        }
        return {OtherNamespace, local}; // unbound, or "xml"
    }

    // A feed needs a handful of classes; a short list beats a hash lookup per record.
    const XmlReplyFilter::ClassLookup &lookupFor(const RecordClass &recordClass)
    {
        for (const auto &[cls, lookup] : m_recent)
            if (cls == &recordClass)
                return *lookup;
        const XmlReplyFilter::ClassLookup &lookup = m_filter.lookup(recordClass);
        // After eight classes, further ones are fetched from the filter each time. The pointers
        // kept here stay good, because each lookup has its own allocation there.
        if (m_recent.size() < 8)
            m_recent.append({&recordClass, &lookup});
        return lookup;
    }

    const XmlReplyFilter &m_filter;
    valueobjects::TextBlock *m_block;
    valueobjects::TextBlockRef m_blockRef;
    std::string m_scratch;
    std::vector<Declaration> m_scope;
    int m_defaultDeclarations = 0;
    std::optional<QString> m_problem;
    QVarLengthArray<std::pair<const RecordClass *, const XmlReplyFilter::ClassLookup *>, 8> m_recent;
};

// pugixml is given UTF-8 alone, which it parses in place: a reply in any other encoding is
// decoded into UTF-8 first (its declaration then names what it was). A reply that cannot be
// decoded as it says is answered with the problem.
std::optional<QString> decodeToUtf8(QByteArray &buffer)
{
    std::size_t mark = 0;
    std::optional<QStringDecoder> decoder;
    qsizetype unit = 1;
    if (const auto wide = wideEncoding(buffer.constData(), std::size_t(buffer.size()), mark)) {
        decoder.emplace(*wide, QStringConverter::Flag::Stateless);
        unit = *wide == QStringConverter::Utf32LE || *wide == QStringConverter::Utf32BE ? 4 : 2;
    } else if (const std::optional<QByteArray> declared =
                   declaredEncoding(buffer.constData(), std::size_t(buffer.size()));
               declared && !readAsUtf8(*declared)) {
        decoder.emplace(declared->constData(), QStringConverter::Flag::Stateless);
        if (!decoder->isValid())
            return QStringLiteral("The reply's encoding %1 is not known").arg(QString::fromLatin1(*declared));
    }
    if (!decoder)
        return std::nullopt;
    // Qt's own UTF-16 and UTF-32 decoders let a lone surrogate, a value past U+10FFFF and a cut
    // last unit through without an error; the text and the length show them.
    const QByteArrayView bytes = QByteArrayView(buffer).sliced(qsizetype(mark));
    const QString text = decoder->decode(bytes);
    if (decoder->hasError() || !text.isValidUtf16() || bytes.size() % unit != 0)
        return QStringLiteral("The reply is not valid %1").arg(QString::fromLatin1(decoder->name()));
    buffer = text.toUtf8();
    return std::nullopt;
}

} // namespace

// "/" gives a path without steps, meaning the root, and "/::channel/item" gives "channel" and
// "item". An empty step, as in "/a//b" or "/a/", makes the whole path invalid, and so does a colon
// as in "/dc:date": that step is written "dc_date".
std::optional<ElementPath> ElementPath::parse(QStringView text)
{
    if (!text.startsWith(u'/'))
        return std::nullopt;
    ElementPath path;
    if (text.size() == 1)
        return path;
    for (QStringView step : text.mid(1).split(u'/')) {
        if (step.startsWith(u"::"))
            step = step.mid(2);
        if (step.isEmpty() || step.contains(u' ') || step.contains(u':'))
            return std::nullopt;
        path.m_steps.push_back(step.toUtf8().toStdString());
    }
    return path;
}

XmlReplyFilter::XmlReplyFilter() = default;
XmlReplyFilter::~XmlReplyFilter() = default;

// Made on the first use of a class and found again by its address, so the class object must stay
// in place while the filter is in use.
const XmlReplyFilter::ClassLookup &XmlReplyFilter::lookup(const RecordClass &recordClass) const
{
    auto &slot = m_lookups[&recordClass];
    if (!slot)
        slot = std::make_unique<ClassLookup>(recordClass);
    return *slot;
}

XmlMapping XmlReplyFilter::deserialize(QByteArray &buffer, const ElementPath &path,
                                       const RecordClass *resultType,
                                       const RecordClass *resultElementType) const
{
    XmlMapping out;
    const auto fail = [&out](const QString &code, QString message) {
        out.fault = Fault{code, std::move(message), QString(), 0};
        return std::move(out);
    };
    if (buffer.isEmpty())
        return fail(FaultCode::NotXml, QStringLiteral("The reply is empty"));

    if (std::optional<QString> problem = decodeToUtf8(buffer))
        return fail(FaultCode::NotXml, std::move(*problem));
    if (std::optional<QString> problem = utf8Problem(buffer.constData(), std::size_t(buffer.size())))
        return fail(FaultCode::NotXml, std::move(*problem));

    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(
        buffer.data(), std::size_t(buffer.size()), ParseOptions, pugi::encoding_utf8);
    if (!parsed)
        return fail(FaultCode::NotXml, QStringLiteral("The reply is not well-formed XML: %1 at byte %2")
                                           .arg(QString::fromUtf8(parsed.description()))
                                           .arg(qint64(parsed.offset)));
    const pugi::xml_node root = document.document_element();
    if (!root)
        return fail(FaultCode::NotXml, QStringLiteral("The reply has no root element"));

    Mapper mapper(*this, std::move(buffer));
    mapper.pushDeclarations(root);
    const ResolvedName rootName = mapper.resolveElement(root.name());
    try {
        if (resultElementType) {
            QList<Value> records;
            mapper.walk(root, rootName, 0, path, [&](pugi::xml_node element, const ResolvedName &name) {
                if (RecordPtr record = mapper.fill(element, name, *resultElementType, 0))
                    records.append(Value(std::move(record)));
            });
            out.value = Value(std::make_shared<collections::ArrayCollection>(std::move(records)));
        } else if (resultType) {
            RecordPtr found;
            bool looked = false;
            mapper.walk(root, rootName, 0, path, [&](pugi::xml_node element, const ResolvedName &name) {
                if (looked) {
                    mapper.checkBelow(element);
                    return;
                }
                looked = true;
                found = mapper.fill(element, name, *resultType, 0);
            });
            if (!found && !mapper.problem())
                return fail(FaultCode::NoResult,
                            QStringLiteral("The reply holds no %1").arg(resultType->entityName));
            out.value = Value(std::move(found));
        } else {
            mapper.walk(root, rootName, 0, path,
                        [&](pugi::xml_node element, const ResolvedName &) { mapper.checkBelow(element); });
        }
    } catch (const valueobjects::RecordError &error) {
        return fail(FaultCode::Mapping, error.message());
    }
    if (const std::optional<QString> &problem = mapper.problem()) {
        out.value = Value();
        return fail(FaultCode::NotXml, *problem);
    }
    mapper.finish();
    return out;
}

} // namespace platform::rpc
