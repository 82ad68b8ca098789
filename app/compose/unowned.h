// What the owners' hosts and the start-up still ask of the parts of the application that have
// no owner of their own yet: nothing is left. The facade gives it; a member added here moves
// to the adapters over an owner (compose/hosts.h) once that concern has one.
#pragma once

namespace compose {

class Unowned {
protected:
    ~Unowned() = default;
};

}  // namespace compose
