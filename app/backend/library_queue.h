// What the library reads of the queue, as Backend answers it.
#pragma once

#include "backend/backend.h"
#include "library/library.h"

struct Backend::LibraryQueue : Library::Host {
    explicit LibraryQueue(const Backend& b) : backend(b) {}
    int libraryPathQueueCount(const std::string& path) const override {
        return backend.libraryPathQueueCount(path);
    }
    const Backend& backend;
};
