#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>

class FormBase;

namespace qm {

// The program's windows by name: one instance per window, created hidden on first use ("loaded"),
// forgotten when it unloads. Windows reach each other only through this registry and the other
// window's public controls and handlers.
class FormRegistry {
public:
    using Factory = std::function<FormBase*()>;

    static FormRegistry& instance();

    // Registers how the window called `name` is made; a later registration replaces an earlier one,
    // so a real calculator replaces the placeholder of its name.
    void registerFactory(const QString& name, Factory factory);
    bool hasFactory(const QString& name) const;
    QStringList factoryNames() const;

    // The loaded window, loading it hidden first (its Form_Load runs before this returns).
    FormBase* load(const QString& name);
    // The loaded window or nullptr; loads nothing.
    FormBase* find(const QString& name) const;
    bool isLoaded(const QString& name) const { return find(name) != nullptr; }

    // Called by a window as it unloads: the next load creates a fresh instance.
    void forget(const FormBase* form);

    // Typed access: form<Form9>(). A class without a registered factory is made with its default constructor.
    template <class T>
    T* get() {
        const QString name = QString::fromLatin1(T::staticMetaObject.className());
        if (!hasFactory(name))
            registerFactory(name, [] { return new T; });
        return static_cast<T*>(load(name));
    }

    // Ends the program at once: no window's own closing code runs, nothing is asked or saved.
    void endProgram();
    bool programEnding() const { return ending_; }
    // Tests replace what ending the program does (by default it quits the event loop).
    void setEndProgramHandler(std::function<void()> handler) { endHandler_ = std::move(handler); }

    // Destroys every loaded window at once without running their closing code (tests and program end).
    void destroyAll();

private:
    FormRegistry() = default;
    QHash<QString, Factory> factories_;
    QHash<QString, QPointer<FormBase>> loaded_;
    std::function<void()> endHandler_;
    bool ending_ = false;
};

inline FormRegistry& forms() { return FormRegistry::instance(); }

} // namespace qm

template <class T>
T* form() {
    return qm::forms().get<T>();
}
