// The tree files of the Pulse recorder and its chart recorder: a header that
// gives the size of one record of each level, then the records in depth-first
// order, each followed by the i32 count of its children. A file is written in
// the byte order of the machine that recorded it; the magic "Tree" marks a
// big-endian file, anything else is read as little-endian.
//
// Reading is bounded: level sizes and child counts come from the file, so
// every record and every run of children is checked against the bytes the
// file still holds before it is read or skipped, and a file that does not
// hold what its counts promise is refused as a whole.
#pragma once

#include <loaders/record_fields.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <vector>

// Reverse 2, 4 or 8 bytes in place; a null pointer does nothing.
void Swap2(void* p);
void Swap4(void* p);
void Swap8(void* p);

// True when the file's first four bytes are "Tree"; the position is kept.
bool IsSwappedTree(FILE* file);

// Reads min(size, bufferSize) bytes into the buffer and seeks over the rest
// of a record of `size` bytes. 1 on success; 0 for a negative size or a
// record the file does not hold whole (the buffer may then be partly
// written).
int32_t ReadBoundedRecord(void* buffer, int32_t size, FILE* file, int32_t bufferSize);

// The length of an open file in bytes, the position kept; -1 when unknown.
int64_t FileStreamLength(FILE* file);

constexpr int kMaxTreeLevels = 4;

// The container's own fields: the record size of each level in the header
// (the root's at this offset, each next level's 4 bytes on), and the count
// of children after every record.
inline constexpr RecordField kTreeLevelSize{"record size", 8, FieldType::I32, FieldRole::Count};
inline constexpr RecordField kTreeChildCount{"child count", 0, FieldType::I32, FieldRole::Count};

// The records of each level of a tree, root first, with the fields a reader
// acts on in each.
struct TreeLevelFields {
    const char* record;
    std::span<const RecordField> fields;
};

// One tree file open for the two passes of a read.
class TreeFile {
public:
    TreeFile() = default;
    TreeFile(const TreeFile&) = delete;
    TreeFile& operator=(const TreeFile&) = delete;
    ~TreeFile();

    // Opens the file (mode "rb"), takes its byte order from the magic and
    // reads one record size per level from offset 8. False for an empty
    // path, a file that cannot be opened or is too short for its header, or
    // a negative size.
    bool Open(const char* path, int levels);
    // Why the last Open failed: the host's code for a file that could not be
    // opened (OpenFailureCode), or for one that ends inside its header.
    int32_t OpenError() const { return openError_; }
    void Close();

    bool Swapped() const { return swapped_; }
    int Levels() const { return levels_; }
    int32_t LevelSize(int level) const { return sizes_[level]; }
    int64_t Length() const { return length_; }
    int64_t Position() const;
    bool Seek(int64_t position);
    // Moves forward over count bytes that the file must hold.
    bool Skip(int64_t count);
    // The position is the file's end: a tree read whole has nothing after
    // its last record.
    bool AtEnd() const { return file_ != nullptr && Position() == length_; }

    // The kept bytes of one record of the level (the rest skipped); false
    // when the file ends inside the record.
    bool ReadRecord(int level, void* buffer, int32_t kept);
    // A child count, byte-reversed when the tree is swapped. A negative
    // count is no children. With `childLevel` the count must leave room for
    // that many records of the level with their own counts; false when the
    // rest of the file cannot hold them.
    bool ReadChildCount(int32_t& count, int childLevel);

private:
    FILE* file_ = nullptr;
    bool swapped_ = false;
    int levels_ = 0;
    int32_t sizes_[kMaxTreeLevels] = {};
    int64_t length_ = 0;
    int32_t openError_ = 0;
};

// The two passes over a Pulse tree (stimulus or recording). The root's
// record has been read and the file stands at its first child.
//
// Counting pass: walks the tree with seeks, reading only child counts, and
// gives the number of records of every level below the root (counts[0] is
// the root's children, counts[1] theirs, ...). The deepest records' own
// counts are stepped over, as they have no children that matter.
//
// Reading pass: from the same position, visits every record below the root
// in depth-first order with its kept bytes and its child count (0 for the
// deepest level), and stops at the first visit that answers false.
struct TreeVisit {
    int level;            // 1 for the root's children
    const uint8_t* kept;  // the record's first kept[level] bytes
    int32_t children;
};

bool CountTreeRecords(TreeFile& tree, int32_t rootChildren, std::vector<int64_t>& counts);
bool ReadTreeRecords(TreeFile& tree, int32_t rootChildren, const int32_t* keptSizes,
                     const std::function<bool(const TreeVisit&)>& visit);
