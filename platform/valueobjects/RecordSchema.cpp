/*
 * Expands the property lines of a record class into the tables that its metadata objects share.
 * One pass over the specs fills the record class, the property texts and the watchers in the same
 * order, so a single index addresses all three, and m_index leads from a name to it. The name
 * lists and error texts follow once the pass is over. Two further maps stay unset until
 * makeConstructionMaps is called.
 */
#include "platform/valueobjects/RecordSchema.h"

namespace platform::valueobjects {

namespace {
TextListPtr listOf(const QStringList &names)
{
    return std::make_shared<const QStringList>(names);
}
} // namespace

RecordSchema::RecordSchema(const QString &entity, RecordPtr (*create)(),
                           void (*initRemoteClassAliasSingleChild)(), std::span<const PropertySpec> specs)
    : entityName(entity)
{
    recordClass.entityName = entity;
    recordClass.create = create;
    recordClass.initRemoteClassAliasSingleChild = initRemoteClassAliasSingleChild;

    const QString qualifiedPrefix = QStringLiteral("valueObjects.");
    const QString text = QStringLiteral("String");
    QStringList names;
    QStringList collections;
    properties.reserve(specs.size());
    watchers.reserve(specs.size());
    for (const PropertySpec &spec : specs) {
        // A text property may come with no function at all or with one that returns null; both
        // leave element null.
        const RecordClass *element = spec.elementClass ? spec.elementClass() : nullptr;
        // The names are literals of the generated code: held without a copy, they are copied
        // into every change event without touching a reference count.
        const QString name = QString::fromRawData(spec.name.data(), spec.name.size());
        const QString typeToken = QString::fromRawData(spec.typeToken.data(), spec.typeToken.size());
        recordClass.properties.push_back({name, spec.kind, element});

        PropertySchema p;
        p.name = name;
        p.kind = spec.kind;
        // For a property named title these become "title is required", "titleIsValid" and
        // "titleValidationFailureMessages".
        p.requiredMessage = name + QStringLiteral(" is required");
        p.isValidEvent = name + QStringLiteral("IsValid");
        p.messagesEvent = name + QStringLiteral("ValidationFailureMessages");
        p.collectionError = QStringLiteral("value of ") + name + QStringLiteral(" must be a collection");
        switch (spec.kind) {
        case PropertyKind::Text:
            p.typeName = text;
            p.kindError = QStringLiteral("value of ") + name + QStringLiteral(" must be a text");
            break;
        case PropertyKind::Record:
            p.typeName = qualifiedPrefix + typeToken;
            p.kindError =
                QStringLiteral("value of ") + name + QStringLiteral(" must be a record of ") + typeToken;
            break;
        case PropertyKind::Collection:
            // The type name is the same for all collections; what they hold goes into
            // collectionBase. "String" stays bare there, while a token such as "Enclosure" becomes
            // "valueObjects.Enclosure".
            p.typeName = QStringLiteral("ArrayCollection");
            p.collectionBase = typeToken == text ? text : qualifiedPrefix + typeToken;
            p.kindError = p.collectionError;
            collections << name;
            break;
        }
        // The size before push_back is the position this property is about to take, so the first
        // one gets 0. The index and type map entries come first because p is moved from below.
        m_index.insert(name, int(properties.size()));
        propertyTypeMap.insert(name, p.typeName);
        names << name;
        properties.push_back(std::move(p));
        // The pointer stays null for now, since properties is still growing and an address into it
        // is taken only after the loop.
        watchers.push_back({nullptr});
    }
    // The watchers name their property by the schema's own text, now that it no longer moves.
    for (std::size_t i = 0; i < watchers.size(); ++i)
        watchers[i].property = &properties[i].name;

    emptyArray = listOf({});
    allProperties = listOf(names);
    allAssociationProperties = listOf({});
    // Every property counts as required, and the same names also fill the always-available, data
    // and non-derived lists.
    allRequiredProperties = listOf(names);
    allAlwaysAvailableProperties = listOf(names);
    guardedProperties = listOf({});
    dataProperties = listOf(names);
    sourceProperties = emptyArray;
    nonDerivedProperties = listOf(names);
    derivedProperties = listOf({});
    collectionProperties = listOf(collections);
    dependedOnServices = listOf({});

    // These texts begin with a space because the metadata puts the offending name in front, as in
    // "foo is not a data property of entity " plus the entity name.
    notDataProperty = QStringLiteral(" is not a data property of entity ") + entity;
    notCollectionProperty = QStringLiteral(" is not a collection property of entity ") + entity;
    notProperty = QStringLiteral(" is not a property of ") + entity;
    doesNotExist = QStringLiteral(" does not exist for entity ") + entity;
    notModifiable = QStringLiteral(" is not a modifiable property of entity ") + entity;
}

void RecordSchema::makeConstructionMaps() const
{
    // Both maps are filled in the same call, so a set dependentsOnMap stands for both, and later
    // constructions return here. The maps are mutable, which lets this const method fill them.
    if (dependentsOnMap)
        return;
    QHash<QString, TextListPtr> dependents;
    // Each property gets a real, empty list, so that a lookup of a known name yields a list and
    // not a null pointer.
    for (const PropertySchema &p : properties)
        dependents.insert(p.name, listOf({}));
    dependentsOnMap = std::move(dependents);
    QHash<QString, QString> bases;
    for (const PropertySchema &p : properties)
        if (p.kind == PropertyKind::Collection)
            bases.insert(p.name, p.collectionBase);
    collectionBaseMap = std::move(bases);
}

} // namespace platform::valueobjects
