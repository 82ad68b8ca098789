// The conversion history, its list and the selected conversion.
#include "backend/backend.h"

QString Backend::selectedReportTitle() const { return {}; }
QString Backend::selectedReportText() const { return {}; }
QString Backend::selectedOutput() const { return {}; }
QString Backend::selectedReportPath() const { return {}; }
bool Backend::selectedExists() const { return false; }
bool Backend::selectedReportExists() const { return false; }
QString Backend::selectedProblem() const { return {}; }
QString Backend::selectedProblemSent() const { return {}; }
QString Backend::selectedProblemId() const { return {}; }
bool Backend::selectedConverted() const { return false; }
QString Backend::selectedSource() const { return {}; }
bool Backend::selectedSourceExists() const { return false; }
int Backend::selectedConversion() const { return -1; }
void Backend::setSelectedConversion(int) {}
int Backend::conversionCount() const { return 0; }
QString Backend::attachReportTitle() const { return {}; }
ConversionsModel* Backend::conversionsModel() const { return {}; }
int Backend::unreadCount() const { return 0; }
int Backend::markedConversionCount() const { return 0; }
void Backend::markConversion(int, bool) {}
bool Backend::conversionMarked(int) const { return false; }
void Backend::markConversionRange(int, int) {}
void Backend::markConversionRangeAdd(int, int) {}
void Backend::clearConversionMarks() {}
void Backend::markAllConversions() {}
bool Backend::showAllConversions() const { return false; }
void Backend::setShowAllConversions(bool) {}
QString Backend::conversionFilter() const { return {}; }
void Backend::setConversionFilter(const QString&) {}
void Backend::clampSelection() {}
int Backend::totalConversionCount() const { return 0; }
void Backend::markAllRead() {}
void Backend::relocateSelected(const QString&) {}
void Backend::relocateSelectedReport(const QString&) {}
QString Backend::deletePlan() const { return {}; }
int Backend::deleteLastCopyCount() const { return 0; }
QString Backend::firstLastCopyFolder() const { return {}; }
QString Backend::deleteSharedNote() const { return {}; }
void Backend::deleteMarkedConversions() {}
void Backend::saveConversions() const {}
void Backend::loadConversions() {}
void Backend::markSelectedRead() {}
