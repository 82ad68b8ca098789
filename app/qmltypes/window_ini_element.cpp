/*
 * Maps the properties that QML declares on the element to keys of one group in a WindowIniFile.
 * Completion opens the file, connects each declared property's notify signal to one shared slot
 * and loads the stored values. After that a change runs through the slot into changed_, and
 * storeDeclared() writes it to the file object; save() is called on sync, on a change of file and
 * on destruction.
 */
#include "window_ini_element.h"

#include <QMetaProperty>

#include "shell/window_ini.h"

WindowIni::WindowIni(QObject* parent) : QObject(parent) {}

// Every declared property is stored as it changes: nothing is left to read from a QML object
// that is going away.
WindowIni::~WindowIni() {
    if (file_) file_->save();
}

void WindowIni::setFileName(const QString& name) {
    if (name == fileName_) return;
    storeDeclared();
    fileName_ = name;
    emit fileNameChanged();
    if (complete_) {
        attach();
        loadDeclared();
    }
}

void WindowIni::setCategory(const QString& category) {
    if (category == category_) return;
    // Runs before category_ changes, because storeDeclared() writes under the current category_;
    // afterwards, pending values would land in the new group.
    storeDeclared();
    category_ = category;
    emit categoryChanged();
    if (complete_) loadDeclared();
}

void WindowIni::attach() {
    if (file_) file_->save();
    file_ = fileName_.isEmpty() ? nullptr : WindowIniFile::open(fileName_);
}

QVariant WindowIni::value(const QString& key, const QVariant& fallback) const {
    if (!file_) {
        // Asked before the element is complete: the file is opened for the answer.
        auto* self = const_cast<WindowIni*>(this);
        self->attach();
        if (!file_) return fallback;
    }
    return file_->value(category_, key, fallback);
}

void WindowIni::setValue(const QString& key, const QVariant& value) {
    if (!file_) attach();
    if (file_) file_->setValue(category_, key, value);
}

void WindowIni::sync() {
    storeDeclared();
    if (file_) file_->save();
}

void WindowIni::componentComplete() {
    complete_ = true;
    // An earlier value() or setValue() may already have opened the file.
    if (!file_) attach();
    const QMetaObject* mo = metaObject();
    const int slot = mo->indexOfSlot("declaredPropertyChanged()");
    // Inherited properties come first in the index order: objectName, fileName and category take 0
    // to 2, so declared ones start at 3.
    for (int i = WindowIni::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (p.hasNotifySignal()) QMetaObject::connect(this, p.notifySignalIndex(), this, slot);
    }
    loadDeclared();
}

void WindowIni::loadDeclared() {
    if (!file_) return;
    // p.write() can emit the notify signal, which re-enters declaredPropertyChanged(); the flag
    // keeps loaded values from being stored straight back.
    loading_ = true;
    const QMetaObject* mo = metaObject();
    for (int i = WindowIni::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        const QString key = QString::fromLatin1(p.name());
        if (!file_->contains(category_, key)) continue;
        QVariant v = file_->value(category_, key);
        // A stored text that is not a value of the property's kind leaves its default.
        if (v.metaType() != p.metaType() && !v.convert(p.metaType())) continue;
        p.write(this, v);
    }
    changed_.clear();
    loading_ = false;
}

void WindowIni::declaredPropertyChanged() {
    if (loading_ || !complete_) return;
    const int signal = senderSignalIndex();
    const QMetaObject* mo = metaObject();
    // Properties may share one notify signal, so the search goes on after a match and marks them
    // all.
    for (int i = WindowIni::staticMetaObject.propertyCount(); i < mo->propertyCount(); ++i)
        if (mo->property(i).notifySignalIndex() == signal) changed_.insert(i);
    storeDeclared();
}

void WindowIni::storeDeclared() {
    if (!file_ || changed_.empty()) return;
    const QMetaObject* mo = metaObject();
    for (int i : changed_) {
        const QMetaProperty p = mo->property(i);
        // The value is read here, not when the change was noted, so the latest one is stored.
        file_->setValue(category_, QString::fromLatin1(p.name()), p.read(this));
    }
    changed_.clear();
}
