// The whole application as main.cpp makes it, for the tests that drive the facade: the data
// folder settled, the owners made, the facade over them, then the start-up. Used where a test
// names a Backend: `vantrel_test::WholeApp b;` is a started Backend. A test of one concern
// builds only its owner instead.
#pragma once

#include <QObject>

#include "backend/backend.h"
#include "compose/data_folder.h"
#include "compose/owners.h"

namespace vantrel_test {

// The owners, made before the facade and gone after it.
struct WholeAppOwners {
    WholeAppOwners() : wholeAppOwners(compose::settleDataFolder().toStdString()) {}
    compose::Owners wholeAppOwners;
};

class WholeApp : private WholeAppOwners, public Backend {
public:
    explicit WholeApp(QObject* parent = nullptr) : Backend(wholeAppOwners, parent) {
        wholeAppOwners.start(*this);
    }
    compose::Owners& owners() { return wholeAppOwners; }
};

}  // namespace vantrel_test
