/*
 * Reads a value back by its exact kind, without converting: a text "5" gives nullopt from
 * number(). Text, number and boolean answer an optional, while the pointer kinds share getOr() and
 * answer null on a mismatch; debugText() renders the value for reading.
 */
#include "platform/events/Value.h"

namespace platform {

namespace {
template <typename T> T getOr(const auto &data, T fallback)
{
    if (const T *p = std::get_if<T>(&data))
        return *p;
    return fallback;
}
} // namespace

std::optional<QString> Value::text() const
{
    if (const auto *p = std::get_if<QString>(&m_data))
        return *p;
    return std::nullopt;
}

std::optional<double> Value::number() const
{
    if (const auto *p = std::get_if<double>(&m_data))
        return *p;
    return std::nullopt;
}

std::optional<bool> Value::boolean() const
{
    if (const auto *p = std::get_if<bool>(&m_data))
        return *p;
    return std::nullopt;
}

RecordPtr Value::record() const
{
    return getOr<RecordPtr>(m_data, nullptr);
}
CollectionPtr Value::collection() const
{
    return getOr<CollectionPtr>(m_data, nullptr);
}
ArrayPtr Value::array() const
{
    return getOr<ArrayPtr>(m_data, nullptr);
}
TextListPtr Value::textList() const
{
    return getOr<TextListPtr>(m_data, nullptr);
}
ObjectPtr Value::object() const
{
    return getOr<ObjectPtr>(m_data, nullptr);
}

QString Value::debugText() const
{
    // std::get throws when another alternative is held, so each case relies on kind() agreeing
    // with m_data.
    switch (kind()) {
    case Kind::Absent:
        return QStringLiteral("<absent>");
    case Kind::Text:
        return u'"' + std::get<QString>(m_data) + u'"';
    case Kind::Number:
        // Six significant digits by default, so 1234567 shows as 1.23457e+06.
        return QString::number(std::get<double>(m_data));
    case Kind::Boolean:
        return std::get<bool>(m_data) ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Record:
        return QStringLiteral("<record>");
    case Kind::Collection:
        return QStringLiteral("<collection>");
    case Kind::Array:
        // The pointer is followed here, so an Array value must not hold null; the same goes for
        // TextList below.
        return QStringLiteral("<array of %1>").arg(std::get<ArrayPtr>(m_data)->size());
    case Kind::TextList:
        return u'[' + std::get<TextListPtr>(m_data)->join(u", ") + u']';
    case Kind::Object:
        return QStringLiteral("<object>");
    }
    return {};
}

} // namespace platform
