// Wave notes: the old note followed by the new text, handed back whole.
#include <loaders/wave_note.h>

#include <cstring>

std::vector<char> AppendNoteText(const std::vector<char>& oldNote, const char* text) {
    std::vector<char> note(oldNote);
    note.insert(note.end(), text, text + std::strlen(text));
    return note;
}

bool AppendWaveNote(LoaderHost& host, const char* waveName, const char* text) {
    if (text == nullptr || text[0] == '\0') return false;
    std::vector<char> note;
    if (!host.ReadWaveNote(waveName, note)) return false;
    return host.ReplaceWaveNote(waveName, AppendNoteText(note, text)) == 0;
}
