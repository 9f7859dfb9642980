#pragma once
// One finding of a validator, and the list a validation callback answers.

#include <QList>
#include <QString>

#include <memory>

namespace platform::valueobjects {

struct ValidationResult {
    bool isError = false;
    QString subField;
    QString errorCode;
    QString errorMessage;
};

// Shared and never changed once made: caches hand out the same list object again.
using ValidationResults = std::shared_ptr<const QList<ValidationResult>>;

} // namespace platform::valueobjects
