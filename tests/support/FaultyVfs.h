/*
 * Wraps SQLite's default file system so that a test can make writes fail on demand. SQLite
 * allocates one block per file, which holds a File header followed by the real file system's own
 * file object. Open fills in both halves and points the header at a table of forwarding functions,
 * each of which steps from the header to the real object and calls the real method. Write alone
 * looks at the failure switch first. Databases opened through it must be closed before the object
 * goes, because their files point into it.
 */
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>

// Installs itself as SQLite's default file system for its lifetime and forwards everything to the real
// one, except that writes to files whose name ends with `suffix` ("" for every file) fail with
// `failWritesWith` while it is not SQLITE_OK. Stands in for a full disk or a journal that cannot be
// written, which a test cannot make for real (root may write anything; there is no small disk to fill).
class FaultyVfs {
public:
    explicit FaultyVfs(std::string suffix = "") : suffix_(std::move(suffix)) {
        // A null name asks for the current default, so this has to come before our own is
        // registered.
        real_ = sqlite3_vfs_find(nullptr);
        // Starting from a copy keeps the real functions for everything but xOpen, such as deleting
        // files.
        vfs_ = *real_;
        // SQLite allocates this many bytes per file, so it must cover the header and the real
        // object behind it.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.zName = "blockstead-faulty";
        // Lets the static Open find its way back to this object.
        vfs_.pAppData = this;
        vfs_.xOpen = &Open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyVfs() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering again with 1 makes the real file system the default once more.
        sqlite3_vfs_register(real_, 1);
    }
    // SQLite holds the address of vfs_, and pAppData holds this, so a copy would refer to the
    // wrong object.
    FaultyVfs(const FaultyVfs&) = delete;
    FaultyVfs& operator=(const FaultyVfs&) = delete;

    // Read at each write, so a test can turn failures on and off while a database is open.
    std::atomic<int> failWritesWith{SQLITE_OK};
    std::atomic<int> failedWrites{0};

private:
    struct File {
        // Must stay first: Of() casts between sqlite3_file and File, which works only if both
        // start at the same address.
        sqlite3_file base;
        FaultyVfs* owner;
        bool matches;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* out, int flags, int* outFlags) {
        auto* self = static_cast<FaultyVfs*>(vfs->pAppData);
        File* file = Of(out);
        std::memset(file, 0, sizeof(File));
        // Passes real_ rather than vfs, whose pAppData and file size are ours.
        const int rc = self->real_->xOpen(self->real_, name, file->real(), flags, outFlags);
        if (rc != SQLITE_OK) {
            // SQLite calls xClose after a failed open if pMethods is set. The header's is still
            // null here, so a half-opened real file has to be closed by us.
            if (file->real()->pMethods) file->real()->pMethods->xClose(file->real());
            return rc;
        }
        file->owner = self;
        // SQLite passes a null name for temporary files, and a std::string cannot be built from
        // null.
        const std::string n = name ? name : "";
        // The size test comes first so that the subtraction cannot wrap. With suffix "-journal"
        // and name "save.db-journal", 15 - 8 = 7, and the comparison starts at the dash.
        file->matches = n.size() >= self->suffix_.size() &&
                        n.compare(n.size() - self->suffix_.size(), self->suffix_.size(), self->suffix_) == 0;
        // The copy carries over iVersion. The methods are then replaced, since the real ones
        // expect the real object and would misread our header.
        self->methods_ = *file->real()->pMethods;
        self->methods_.xClose = &Close;
        self->methods_.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
            return Of(f)->real()->pMethods->xRead(Of(f)->real(), p, n, o);
        };
        self->methods_.xWrite = &Write;
        self->methods_.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return Of(f)->real()->pMethods->xTruncate(Of(f)->real(), size);
        };
        self->methods_.xSync = [](sqlite3_file* f, int flags) {
            return Of(f)->real()->pMethods->xSync(Of(f)->real(), flags);
        };
        self->methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), size);
        };
        self->methods_.xLock = [](sqlite3_file* f, int l) { return Of(f)->real()->pMethods->xLock(Of(f)->real(), l); };
        self->methods_.xUnlock = [](sqlite3_file* f, int l) {
            return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), l);
        };
        self->methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), out);
        };
        self->methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, arg);
        };
        self->methods_.xSectorSize = [](sqlite3_file* f) {
            return Of(f)->real()->pMethods->xSectorSize(Of(f)->real());
        };
        self->methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real());
        };
        // Shared-memory methods exist from version 2 and the fetch pair from version 3; an older
        // table does not have them to forward to.
        if (self->methods_.iVersion >= 2) {
            self->methods_.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** p) {
                return Of(f)->real()->pMethods->xShmMap(Of(f)->real(), region, size, extend, p);
            };
            self->methods_.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return Of(f)->real()->pMethods->xShmLock(Of(f)->real(), offset, n, flags);
            };
            self->methods_.xShmBarrier = [](sqlite3_file* f) { Of(f)->real()->pMethods->xShmBarrier(Of(f)->real()); };
            self->methods_.xShmUnmap = [](sqlite3_file* f, int del) {
                return Of(f)->real()->pMethods->xShmUnmap(Of(f)->real(), del);
            };
        }
        if (self->methods_.iVersion >= 3) {
            self->methods_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return Of(f)->real()->pMethods->xFetch(Of(f)->real(), o, n, p);
            };
            self->methods_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return Of(f)->real()->pMethods->xUnfetch(Of(f)->real(), o, p);
            };
        }
        // Set last: a non-null pMethods tells SQLite that the file is open.
        file->base.pMethods = &self->methods_;
        return SQLITE_OK;
    }
    static int Close(sqlite3_file* f) {
        const int rc = Of(f)->real()->pMethods->xClose(Of(f)->real());
        f->pMethods = nullptr;
        return rc;
    }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 offset) {
        File* file = Of(f);
        // Loaded once, so the code tested is also the code returned if another thread changes it.
        const int fail = file->owner->failWritesWith.load();
        if (fail != SQLITE_OK && file->matches) {
            ++file->owner->failedWrites;
            // Returns before the real file is touched, so a failed write leaves no partial data.
            return fail;
        }
        return file->real()->pMethods->xWrite(file->real(), p, n, offset);
    }

    std::string suffix_;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
};
