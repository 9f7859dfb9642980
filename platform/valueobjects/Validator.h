#pragma once
// A per-property validator made over a validation callback, with a required flag and the
// required-field message. Holds no heap memory of its own.

#include "platform/events/Value.h"
#include "platform/valueobjects/ValidationResult.h"

namespace platform::valueobjects {

class Validator {
public:
    // Called with the context and the index it was made with: one callback serves every property.
    using Callback = ValidationResults (*)(void *context, int index, const Value &value);

    Validator() = default;
    Validator(Callback callback, void *context, int index)
        : m_callback(callback), m_context(context), m_index(index)
    {
    }

    void setRequired(bool required) { m_required = required; }
    [[nodiscard]] bool required() const { return m_required; }
    void setRequiredFieldError(QString message) { m_requiredFieldError = std::move(message); }
    [[nodiscard]] const QString &requiredFieldError() const { return m_requiredFieldError; }

    // The callback's results, or null when the value passes (the callback reports nothing).
    // The callback alone judges presence, so a missing value is never reported twice.
    [[nodiscard]] ValidationResults validate(const Value &value) const
    {
        if (!m_callback)
            return nullptr;
        ValidationResults results = m_callback(m_context, m_index, value);
        if (!results || results->isEmpty())
            return nullptr;
        return results;
    }

private:
    Callback m_callback = nullptr;
    void *m_context = nullptr;
    QString m_requiredFieldError;
    int m_index = -1;
    bool m_required = false;
};

} // namespace platform::valueobjects
