// The program that precompiles the test framework's and the standard
// library's headers for every test program (see orvik_test_code); it holds
// no tests of its own.
