/*
 * Keeps one window per name: load returns the held window or builds it from its factory and runs
 * Form_Load. Windows are held through QPointer, so a deleted one reads as null.
 */
#include "common/form_registry.h"

#include "common/form_base.h"

#include <QCoreApplication>

namespace qm {

FormRegistry& FormRegistry::instance() {
    static FormRegistry registry;
    return registry;
}

void FormRegistry::registerFactory(const QString& name, Factory factory) {
    factories_.insert(name, std::move(factory));
}

bool FormRegistry::hasFactory(const QString& name) const {
    return factories_.contains(name);
}

QStringList FormRegistry::factoryNames() const {
    return factories_.keys();
}

FormBase* FormRegistry::load(const QString& name) {
    if (FormBase* existing = find(name))
        return existing;
    auto it = factories_.constFind(name);
    if (it == factories_.constEnd())
        return nullptr;
    FormBase* form = (*it)();
    if (form->objectName().isEmpty())
        form->setObjectName(name);
    // Registered before Form_Load so that code run during the load reaches this same instance.
    loaded_.insert(name, form);
    form->Form_Load();
    return form;
}

FormBase* FormRegistry::find(const QString& name) const {
    auto it = loaded_.constFind(name);
    return it == loaded_.constEnd() ? nullptr : it->data();
}

void FormRegistry::forget(const FormBase* form) {
    // Erases the entry for `form` and also any whose window is already deleted.
    for (auto it = loaded_.begin(); it != loaded_.end();) {
        if (it->isNull() || it->data() == form)
            it = loaded_.erase(it);
        else
            ++it;
    }
}

void FormRegistry::endProgram() {
    if (ending_)
        return;
    ending_ = true;
    // With a handler the program keeps running, so the flag is cleared; otherwise ending_ stays
    // set and FormBase skips closing code.
    if (endHandler_) {
        endHandler_();
        ending_ = false;
        return;
    }
    QCoreApplication::exit(0);
}

void FormRegistry::destroyAll() {
    // Copied and cleared first: each destructor calls forget, which would otherwise erase from the
    // map being walked.
    const auto windows = loaded_.values();
    loaded_.clear();
    for (const QPointer<FormBase>& w : windows)
        delete w.data();
}

} // namespace qm
