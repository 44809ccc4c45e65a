# orvik_vectorise(TARGET)
# Lets the compiler turn the target's contiguous inner loops into vector
# instructions at the build's optimisation level. It never reorders a
# floating-point sum to do so, so no result changes.
function(orvik_vectorise target)
    target_compile_options(${target} PRIVATE -ftree-vectorize -fvect-cost-model=dynamic)
endfunction()
