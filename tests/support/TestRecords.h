#pragma once
// Small records of any schema for tests and benchmarks of the XML mapping: one generic
// record class driven by a RecordClass, and the schemas of a configuration reply and of
// an RSS feed (entry, enclosure, media content, identifier, channel).

#include "platform/collections/ArrayCollection.h"
#include "platform/events/EventDispatcher.h"
#include "platform/valueobjects/IValueObject.h"

#include <QList>

#include <optional>

namespace testsupport {

class TestRecord : public platform::EventDispatcher, public platform::valueobjects::IValueObject {
public:
    explicit TestRecord(const platform::valueobjects::RecordClass &recordClass);

    [[nodiscard]] const platform::valueobjects::RecordClass &recordClass() const override { return m_class; }
    [[nodiscard]] platform::Value propertyValue(int index) const override;
    // Text and record properties store what they are given; a collection property wraps a
    // plain array into a new collection and refuses anything but a collection or absent.
    void setPropertyValue(int index, const platform::Value &value) override;

    [[nodiscard]] platform::Value get(const QString &name) const;
    [[nodiscard]] std::optional<QString> text(const QString &name) const { return get(name).text(); }
    [[nodiscard]] int writeCount() const { return m_writes; }

    template <const platform::valueobjects::RecordClass &(*Class)()> static platform::RecordPtr make()
    {
        return std::make_shared<TestRecord>(Class());
    }

private:
    const platform::valueobjects::RecordClass &m_class;
    QList<platform::Value> m_values;
    int m_writes = 0;
};

// The record behind a Value, as a TestRecord (null when it is none).
[[nodiscard]] std::shared_ptr<TestRecord> asTestRecord(const platform::Value &value);
// The texts of a collection of texts, in order.
[[nodiscard]] QStringList texts(const platform::Value &collection);

// 23 text properties, as a club configuration record has.
[[nodiscard]] const platform::valueobjects::RecordClass &configClass();
[[nodiscard]] const QStringList &configPropertyNames();
// A feed entry's 18 properties: texts, a collection of texts (category) and three records.
[[nodiscard]] const platform::valueobjects::RecordClass &feedItemClass();
[[nodiscard]] const platform::valueobjects::RecordClass &enclosureClass();
[[nodiscard]] const platform::valueobjects::RecordClass &mediaContentClass();
[[nodiscard]] const platform::valueobjects::RecordClass &guidClass();
// A channel holding its entries as a collection of records, and an atom link record.
[[nodiscard]] const platform::valueobjects::RecordClass &channelClass();
[[nodiscard]] const platform::valueobjects::RecordClass &atomLinkClass();

} // namespace testsupport
