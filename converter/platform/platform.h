// The converter's operating-system layer: the only place with OS-specific calls.
// One implementation file per system (platform_linux.cpp, platform_windows.cpp).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Lists of this many bytes or more get pages of their own from the allocator (settle_allocator);
// smaller ones are carved from its heap.
constexpr size_t kListBytesWithOwnPages = 4 * 1024 * 1024;

// Sets the memory allocator up for a conversion, whose largest lists (clip records, decoded
// regions, the block tree) come and go one after another: each list of 4 MiB or more gets
// pages of its own, which go back to the system when it is freed. (glibc otherwise raises that
// size to the largest list freed so far, and the later lists then take room from the heap that
// stays taken.) Smaller lists, which grow by doubling through the phases, reuse the heap's
// room: given pages of their own, every doubling had its new pages faulted in and its old ones
// handed back. Every thread allocates from the one heap: the reading threads' own heaps each
// kept the room they grew to until the end. Call it before any thread starts. Does nothing
// where the allocator has no such setting.
void settle_allocator();

// The processors this process may run on now, at least 1: its affinity where the system keeps
// one (`taskset`, a container's or a job's set of processors), else the processors online.
int usable_processors();

// Asks for large (2 MiB) pages for the whole 2 MiB pages that lie inside [p, p + bytes), so
// that filling a large list takes one page fault per 2 MiB instead of one per 4 KiB. A large
// page is made resident whole on its first touch: only for room that is written whole before
// long. Ranges holding no whole large page are left as they are. Does nothing where the system
// has no such request.
void advise_large_pages(void* p, size_t bytes);

// Gives the pages that lie wholly inside [p, p + bytes) back to the system while the room stays
// where it is: a list's room past its last element, once nothing lives there. A page touched
// again later comes back zeroed. Returns false where the system has no such request; the
// pages then stay as they are.
bool give_back_room(void* p, size_t bytes);

// Readies large pages for lists that are about to be made one after another, each written
// whole soon after it is made: `small` bytes of lists smaller than kListBytesWithOwnPages, and
// `all` bytes of lists in all, the largest of them `largest` bytes. The heap's next room (at
// most some 28 MiB of it) gets large pages, so the lists carved from it take one page fault per
// 2 MiB instead of one per 4 KiB; nothing is made resident before it is touched. Where all the
// lists fit that room, the large ones too are carved from it until end_large_pages_for_lists:
// with pages of their own, a large list's two ends (up to 2 MiB each, where no whole large page
// lies) stay on small pages. Otherwise only the small ones are, and only when they come to two
// large pages or more. Does nothing where the allocator or the system has no such setting.
void ready_large_pages_for_lists(size_t small, size_t all, size_t largest);
// Ends what ready_large_pages_for_lists began, once those lists are made: lists of
// kListBytesWithOwnPages or more get pages of their own again, and the heap's free room at its
// top goes back to the system again as it is freed (but what ready_large_pages_for_records
// keeps).
void end_large_pages_for_lists();

// Readies large pages for the many small records the run is about to make and keep to its end
// (those of thousands of tracks), some `bytes` of them: the heap's next room of that size (at
// most some 28 MiB) gets large pages, so the records take one page fault per 2 MiB instead of
// one per 4 KiB, and the heap keeps that much free room at its top from then on rather than
// handing it back to the system as it is freed. Nothing is made resident before it is touched.
// Does nothing for less than two large pages, or where the allocator or the system has no such
// setting.
void ready_large_pages_for_records(size_t bytes);

// A stream for a large file that is written on a thread of its own while its next bytes are
// made: it takes `file` (open for writing) over, and what is written to it goes into the file
// in blocks, in order, with at most two megabytes waiting at any time. Closing the stream writes
// what is left and closes `file`; a write the file did not take fails a later write, the flush
// of the close or the close itself, with the system's error number. Returns `file` itself, to
// be written as it is, where the system offers no such stream or no thread could be started.
std::FILE* write_in_background(std::FILE* file);
// Writes `text` to `out` and gives back an empty string to fill next, with at least the room
// `text` had. On a stream of write_in_background a text of a few kilobytes or more goes to the
// writing thread itself, after what the stream holds, without a copy, and the string given back
// is one already written; a smaller one is gathered with the stream's bytes. The writing thread
// writes what waits for it in one gathered write, so the file takes writes of half a megabyte
// or more however small the texts.
std::string write_handing_over(std::FILE* out, std::string text);

// The null device that a check run writes its project text to ("NUL" on Windows).
const char* null_device_path();

// The folder that holds the program: the text of argv[0] before its last "/" or "\"; when argv[0]
// has no separator (started through the search path), the folder of the running executable,
// or "." when that cannot be found.
std::string program_folder(const std::string& argv0);

// True when `path` names an existing regular file (not a folder or a device).
bool is_regular_file(const std::string& path);

// What an existing path names: nothing (or nothing that can be seen), a regular file, a folder,
// or something else (a device, a pipe, a socket).
enum class PathKind { none, regular, folder, other };
PathKind path_kind(const std::string& path);

// Whether the console window is held open at exit unless --pause/--no-pause says otherwise:
// on for Windows, where a dropped file opens a console that would vanish; off elsewhere.
bool pause_on_exit_default();

// The value of an environment variable; empty when it is not set.
std::string environment_value(const char* name);
// True when the environment variable is set, to any value (an empty one included).
bool environment_has(const char* name);

// ---- File probes and reads of media files ----
// Every file operation below (but find_readable_file) on a path inside the held output folder
// goes through the folder's handle (platform/output_folder.h).
// The path of a readable regular file named by `path`, or empty when there is none. "/" and
// "\" both separate folders. On a case-sensitive file system the exact name is tried first,
// then a case-insensitive match of the file name in the same folder, as Windows would find it.
std::string find_readable_file(const std::string& path);
// Opens a file for binary reading; null when it cannot be opened.
std::FILE* open_for_reading(const std::string& path);
// Opens a file for binary writing where it is, creating or emptying it (a device or a pipe the
// caller named is written so); null when it cannot be opened.
std::FILE* open_for_writing_in_place(const std::string& path);
// Moves to an absolute offset (64-bit); false when the seek fails.
bool seek_file(std::FILE* file, uint64_t offset);
// The size of an open file in bytes; -1 when it cannot be found.
int64_t open_file_size(std::FILE* file);

// ---- Output files ----
// What create_new_file found.
enum class CreateResult { created, exists, failed };
// Creates `path` for binary writing only when no file of that name exists (one atomic step, so
// an existing file, readable or not, is never opened and two runs cannot both take one name).
// Sets `result`; returns the open stream when created, else null. With `read_back` the stream
// is open for reading too ("w+b").
std::FILE* create_new_file(const std::string& path, CreateResult& result, bool read_back = false);
// The current folder joined with a relative `path` ("." and ".." parts resolved); an absolute
// path is returned as it is. Empty when the current folder cannot be found.
std::string absolute_path(const std::string& path);
// True when both paths name one existing file (the same file through two names included).
bool same_file(const std::string& a, const std::string& b);
// Moves the file `from` to `to`, replacing a file already at `to` in one step. False when it
// fails, with errno saying why.
bool replace_file(const std::string& from, const std::string& to);
// Moves the file `from` to `to` as the C library's rename does (on Windows a file already at
// `to` stays and the move fails). False when it fails, with errno saying why; a move between
// the held output folder and a path outside it fails (EXDEV).
bool rename_file(const std::string& from, const std::string& to);
// Removes the file at `path`, as the C library's remove does; false when it fails.
bool remove_file(const std::string& path);
// True when `path` is a temporary file a stopped run of this converter left: a regular file
// (not a link), of this user, that no running converter holds (hold_while_writing) and that
// holds nothing or begins with `head` (any bytes when `head` is empty). Removes it then; a file
// that fails any of these is left alone.
bool remove_stale_temporary(const std::string& path, const std::string& head);
// Marks `file`, a temporary just created, as held by this run while it is open, so that no other
// run takes it for a stale one (an advisory lock; nothing on Windows, where an open file cannot
// be removed).
void hold_while_writing(std::FILE* file);
// True when the file open as `file` has lost its last name (removed while it was written).
bool file_was_removed(std::FILE* file);
// The files create_new_file made in this run are noted; when the run ends early (memory ran
// out), this removes each that still is the very file it made and is not finished: any file a
// later step renamed into place is no longer the one noted under that name. Nothing on Windows.
void remove_unfinished_files();
// A write to a closed pipe (a reader of the progress stream that went away) then fails with an
// error instead of ending the process (POSIX SIGPIPE; nothing on Windows).
void keep_running_past_closed_pipe();
// A write past the process's file-size limit then fails with an error (EFBIG) that the writer
// sees and cleans up after, instead of ending the process (POSIX SIGXFSZ; nothing on Windows).
void keep_running_past_file_size_limit();
