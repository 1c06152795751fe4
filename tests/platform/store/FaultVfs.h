#pragma once
// An SQLite VFS for the store's tests that passes everything to the system's own VFS, but can act
// as a small disk (writes that would grow the files of a folder past a number of bytes fail with
// SQLITE_FULL) or as a slow one (each write waits). Open a store through it with
// StoreOptions::vfs = FaultVfs::kName.
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <thread>

class FaultVfs {
 public:
  static constexpr const char* kName = "orv_fault";

  /// Registers the VFS on first use (not as the default).
  static FaultVfs& Get() {
    static FaultVfs vfs;
    return vfs;
  }

  /// Bytes the regular files of a written file's folder may take in all; negative for no limit.
  std::atomic<long long> capacity{-1};
  /// Microseconds each write waits before it is done.
  std::atomic<int> writeDelayUs{0};
  /// Writes refused as "disk full" so far.
  std::atomic<int> refused{0};
  /// Times SQLite waited for the disk to hold what was written (syncs of files opened here).
  std::atomic<int> syncs{0};

  void Reset() {
    capacity = -1;
    writeDelayUs = 0;
    refused = 0;
    syncs = 0;
  }

  static long long FolderBytes(const std::filesystem::path& dir) {
    long long total = 0;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
      if (e.is_regular_file(ec)) total += static_cast<long long>(e.file_size(ec));
    return total;
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    std::filesystem::path dir;
  };

  FaultVfs() {
    _real = sqlite3_vfs_find(nullptr);
    _vfs = *_real;
    _vfs.zName = kName;
    _vfs.szOsFile = static_cast<int>(sizeof(File)) + _real->szOsFile;
    _vfs.pAppData = this;
    _vfs.xOpen = &Open;
    sqlite3_vfs_register(&_vfs, 0);
  }

  static FaultVfs& Self(sqlite3_vfs* v) { return *static_cast<FaultVfs*>(v->pAppData); }
  static File& F(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
  static sqlite3_file* R(sqlite3_file* f) { return F(f).real; }

  static int Open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    FaultVfs& self = Self(v);
    File& f = F(file);
    f.base.pMethods = nullptr;
    f.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
    int rc = self._real->xOpen(self._real, name, f.real, flags, outFlags);
    if (rc != SQLITE_OK || !f.real->pMethods) {
      f.base.pMethods = nullptr;
      return rc;
    }
    new (&f.dir) std::filesystem::path(name ? std::filesystem::path(name).parent_path() : std::filesystem::path());
    std::call_once(self._once, [&] { self.Wrap(*f.real->pMethods); });
    f.base.pMethods = &self._methods;
    return SQLITE_OK;
  }

  void Wrap(const sqlite3_io_methods& real) {
    FaultVfs& self = *this;
    self._methods = real;
    self._methods.xClose = &Close;
    self._methods.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) { return R(x)->pMethods->xRead(R(x), b, n, o); };
    self._methods.xWrite = &Write;
    self._methods.xTruncate = [](sqlite3_file* x, sqlite3_int64 n) { return R(x)->pMethods->xTruncate(R(x), n); };
    self._methods.xSync = [](sqlite3_file* x, int fl) {
      ++Get().syncs;
      return R(x)->pMethods->xSync(R(x), fl);
    };
    self._methods.xFileSize = [](sqlite3_file* x, sqlite3_int64* n) { return R(x)->pMethods->xFileSize(R(x), n); };
    self._methods.xLock = [](sqlite3_file* x, int l) { return R(x)->pMethods->xLock(R(x), l); };
    self._methods.xUnlock = [](sqlite3_file* x, int l) { return R(x)->pMethods->xUnlock(R(x), l); };
    self._methods.xCheckReservedLock = [](sqlite3_file* x, int* o) { return R(x)->pMethods->xCheckReservedLock(R(x), o); };
    self._methods.xFileControl = [](sqlite3_file* x, int op, void* a) { return R(x)->pMethods->xFileControl(R(x), op, a); };
    self._methods.xSectorSize = [](sqlite3_file* x) { return R(x)->pMethods->xSectorSize(R(x)); };
    self._methods.xDeviceCharacteristics = [](sqlite3_file* x) { return R(x)->pMethods->xDeviceCharacteristics(R(x)); };
    self._methods.xShmMap = [](sqlite3_file* x, int p, int s, int e, void volatile** o) { return R(x)->pMethods->xShmMap(R(x), p, s, e, o); };
    self._methods.xShmLock = [](sqlite3_file* x, int o, int n, int fl) { return R(x)->pMethods->xShmLock(R(x), o, n, fl); };
    self._methods.xShmBarrier = [](sqlite3_file* x) { R(x)->pMethods->xShmBarrier(R(x)); };
    self._methods.xShmUnmap = [](sqlite3_file* x, int d) { return R(x)->pMethods->xShmUnmap(R(x), d); };
    // Memory-mapped reads would bypass nothing here, but keep them off so every write is seen.
    self._methods.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** p) { *p = nullptr; return SQLITE_OK; };
    self._methods.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
  }

  static int Close(sqlite3_file* x) {
    File& f = F(x);
    int rc = f.real->pMethods->xClose(f.real);
    f.dir.~path();
    return rc;
  }

  static int Write(sqlite3_file* x, const void* buf, int n, sqlite3_int64 offset) {
    FaultVfs& self = Get();
    File& f = F(x);
    if (int us = self.writeDelayUs.load()) std::this_thread::sleep_for(std::chrono::microseconds(us));
    const long long cap = self.capacity.load();
    if (cap >= 0 && !f.dir.empty()) {
      sqlite3_int64 size = 0;
      f.real->pMethods->xFileSize(f.real, &size);
      const long long growth = offset + n - size;
      if (growth > 0 && FolderBytes(f.dir) + growth > cap) {
        ++self.refused;
        return SQLITE_FULL;
      }
    }
    return f.real->pMethods->xWrite(f.real, buf, n, offset);
  }

  sqlite3_vfs* _real = nullptr;
  sqlite3_vfs _vfs{};
  std::once_flag _once;
  sqlite3_io_methods _methods{};  // the same for every file: the system VFS gives all files one set
};
