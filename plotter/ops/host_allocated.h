// Objects of the plug-in live in the host's memory, as every block a plug-in
// keeps does. Their allocation answers null when the host has no memory (the
// new-expression then constructs nothing), and the caller turns that into its
// own error code.
#pragma once

#include <orvik_host.h>

#include <cstddef>

#define DALVEX_HOST_ALLOCATED                                                         \
    static void* operator new(std::size_t size) noexcept { return NewPtr(Size(size)); } \
    static void operator delete(void* block) noexcept {                              \
        if (block != nullptr) DisposePtr(static_cast<Ptr>(block));                   \
    }
