// The two services the WAVE file layer needs from its surroundings: the
// plug-in supplies them from the host and Windows, the tests supply scripted
// ones. Everything else in the file layer works on files and memory alone.
#pragma once

namespace sonel {

// The task-modal Yes/No warning box of wioFileOpen about a chunk that runs
// past its RIFF chunk; true when the user answers Yes.
bool ConfirmSuspiciousChunk(const char* text);

// Advances the host's busy cursor while a long conversion runs.
void AdvanceSoundBusyCursor();

}  // namespace sonel
