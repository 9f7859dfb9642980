#include "platform/ui/ViewClass.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform::ui {

QString ViewClass::typeName(const std::type_info &type)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    QString name = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
    // Screens are known by their class name, not by their namespace.
    const qsizetype colon = name.lastIndexOf(QLatin1String("::"));
    return colon >= 0 ? name.mid(colon + 2) : name;
}

} // namespace platform::ui
