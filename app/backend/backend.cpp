#include "backend/backend.h"

Backend::Backend(QObject* parent) : QObject(parent) {}

Backend::~Backend() = default;

QString Backend::appVersion() const { return QStringLiteral("1.0.2"); }
