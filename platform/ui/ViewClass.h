#pragma once
// Names a kind of screen: a name (for tests and diagnostics) and a factory that makes a new
// instance. Navigators keep ViewClass values on their stacks and make views from them.

#include <QString>

#include <functional>
#include <typeinfo>

namespace platform::ui {

class View;

class ViewClass {
public:
    using Factory = std::function<View *()>;

    ViewClass() = default;
    ViewClass(QString name, Factory factory) : m_name(std::move(name)), m_factory(std::move(factory)) {}

    // The class of views of type T, made with T's default constructor.
    template <typename T> static ViewClass of(QString name = {})
    {
        ViewClass c(name.isEmpty() ? typeName(typeid(T)) : std::move(name),
                    [] { return static_cast<View *>(new T()); });
        c.m_type = &typeid(T);
        return c;
    }

    // The class of views of type T made by the given factory (for views that need arguments).
    template <typename T, typename F> static ViewClass make(F factory, QString name = {})
    {
        ViewClass c(name.isEmpty() ? typeName(typeid(T)) : std::move(name),
                    [factory = std::move(factory)]() -> View * { return factory(); });
        c.m_type = &typeid(T);
        return c;
    }

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] bool isNull() const { return !m_factory; }
    // A new view, owned by the caller; nullptr for a null class.
    [[nodiscard]] View *create() const { return m_factory ? m_factory() : nullptr; }

    template <typename T> [[nodiscard]] bool is() const { return m_type && *m_type == typeid(T); }

    // Classes made by of<T>() compare by type, others by name.
    friend bool operator==(const ViewClass &a, const ViewClass &b)
    {
        if (a.m_type && b.m_type)
            return *a.m_type == *b.m_type;
        return a.m_name == b.m_name && a.isNull() == b.isNull();
    }

private:
    static QString typeName(const std::type_info &type);

    QString m_name;
    Factory m_factory;
    const std::type_info *m_type = nullptr;
};

} // namespace platform::ui
