# Read by ctest before it runs the tests of a sanitized build.
#
# On a machine whose kernel runs no 32-bit programs, qemu's user-mode emulator
# runs them and hands out addresses up to the top of the 4 GiB space. The
# address sanitizer of a 32-bit program takes the top gigabyte for the kernel's
# (as it is on a 32-bit kernel) and stops at the first block the emulator
# places there, or at one that ends where that gigabyte begins. Giving the
# emulator a guest space that ends a little below it keeps every block in the
# memory the sanitizer watches. A kernel that runs 32-bit programs itself
# ignores the variable.
set(ENV{QEMU_RESERVED_VA} 0xbf000000)
