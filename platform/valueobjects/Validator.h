#pragma once
// A per-property validator made over a validation callback, with a required flag and the
// required-field message. Holds no heap memory of its own.

#include "platform/events/Value.h"
#include "platform/valueobjects/ValidationResult.h"

namespace platform::valueobjects {

class Validator {
public:
    using Callback = ValidationResults (*)(void *context, const Value &value);

    Validator() = default;
    Validator(Callback callback, void *context) : m_callback(callback), m_context(context) {}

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
        ValidationResults results = m_callback(m_context, value);
        if (!results || results->isEmpty())
            return nullptr;
        return results;
    }

private:
    Callback m_callback = nullptr;
    void *m_context = nullptr;
    QString m_requiredFieldError;
    bool m_required = false;
};

} // namespace platform::valueobjects
