// The facade's side of the data files: their rules are DataFiles' (made and wired by the
// composition, which also hands window.ini to them).
#include "backend/backend.h"

#include "common/data_file_rules.h"

QString Backend::dataNotice() const { return dataFiles_->dataNotice(); }
void Backend::dismissDataNotice() { dataFiles_->dismissDataNotice(); }
