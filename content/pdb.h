// Reader of the content databases (Palm database files, ".pdb").
//
// A database is a 78-byte header whose last two bytes hold the record count N (big-endian),
// followed by N 8-byte record entries whose first four bytes give the file offset of the
// record's data. Record n (numbered from 1) runs from its offset to the next entry's offset, the
// last one to the end of the file. Record bytes are stored transformed; PdbDecodeRecord undoes
// the transform. A record read through a stream costs one status call and three positioned reads
// (header, its entries, its bytes); a database read again and again (the lookup's index, at every
// typed character) is kept in memory instead, by KeptDatabase (kept_database.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct stat;

// The record modulus of the content format, shared by the reader and qlxpack.
constexpr unsigned kPdbRecordModulus = 211;
constexpr size_t kPdbHeaderSize = 78;
constexpr size_t kPdbEntrySize = 8;
// Tables are numbered 1 to kTableLinkMax: the most a link can open, and the most the content
// tool builds or checks.
constexpr int kTableLinkMax = 315;

// How the reader tells the user of a failure. `show` gets the message text and its caption
// ("Error"); `userAction` numbers the user action under way, so that a damaged database tells
// only its first unreadable record per action. The program shows the failures in message boxes
// (it calls ShowContentErrorsInMessageBoxes, error_boxes.h, at start-up); the content tool and
// the fuzz targets, which link no GUI, leave the reporter unset and the failures unreported.
struct ContentErrorReporter {
  void (*show)(const wchar_t* text, const wchar_t* caption);
  unsigned long (*userAction)();
};
void SetContentErrorReporter(const ContentErrorReporter& reporter);

// Tells "Record No. : n" (caption "Error") unless the database `file` (its status: device,
// inode and modification time tell databases apart; null when unknown) has told one already
// during this user action.
void PdbTellUnreadableRecord(const struct stat* file, unsigned n);

// Opens the database at the narrow path (from BuildContentPath) for reading. On failure shows
// "Database could not be opened" (caption "Error") and returns null.
FILE* PdbOpen(const char* path);

// Closes the stream: 1 when it closed cleanly, 0 after the message "Error Closing Database".
int PdbClose(FILE* db);

// N, the number of records the database holds: the count its header claims, but no more than
// the entries that fit between the header and the first record's data (or the end of the file);
// 0 for a file too short to hold a header.
unsigned PdbRecordCount(FILE* db);

// A new record buffer (exactly the record's length, no terminator) holding record n's stored
// bytes, or null. Records above N and record 0 give null without a message. A record that is
// empty, or whose bounds are broken (offset beyond the end of the file, entries out of order, a
// short read) gives null after the message "Record No. : n", told once per database and user
// action (the database's first unreadable record). Release it with PdbFreeRecord. `length`, when
// given, gets the buffer's length (0 with a null record): the length of the bytes actually read,
// which a second look at the file could contradict if the file changed in between.
unsigned char* PdbReadRecord(FILE* db, unsigned n, unsigned* length = nullptr);

// Record n's length in bytes: 0 for record 0, records above N and records PdbReadRecord refuses.
unsigned PdbRecordSize(FILE* db, unsigned n);

// Releases a record buffer from PdbReadRecord (null is allowed).
void PdbFreeRecord(unsigned char* record);

// Undoes the record transform in place over `length` bytes.
void PdbDecodeRecord(unsigned char* record, unsigned length);

// The inverse, used by the tool that writes content databases.
void PdbEncodeRecord(unsigned char* record, unsigned length);

// Host values of big-endian fields as read from the file (the first stored byte is the most
// significant).
uint16_t BigEndian16(uint16_t stored);
uint32_t BigEndian32(uint32_t stored);

// The big-endian 32-bit value stored at `p` (any alignment).
uint32_t BigEndian32At(const void* p);

// The bounds of record n inside a database image of `size` bytes held in memory, by the same
// rules as PdbReadRecord. Returns 1 and sets start and length for a readable record of at least
// one byte; 0 otherwise (when `broken` is given it is set when the record exists but its bounds
// are broken or it is empty).
int PdbRecordBounds(const unsigned char* image, size_t size, unsigned n, size_t* start, size_t* length,
                    bool* broken = nullptr);

// N of a database image in memory, by the rule of PdbRecordCount.
unsigned PdbRecordCountOf(const unsigned char* image, size_t size);
// The same from the first `headSize` bytes of a file of `fileSize` bytes.
unsigned PdbRecordCountOf(const unsigned char* head, size_t headSize, uint64_t fileSize);
