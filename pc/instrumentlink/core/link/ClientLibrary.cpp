/*
 * Calls the analyser's client library through functions bound by name at run time. A wrapper gets
 * its function from lookUp, which loads the library when first needed and remembers what it found;
 * it then widens the numbers, copies texts into buffers, makes the call and carries the results
 * back into the caller's references. The binding, the listing numbers and the two transport
 * handles are shared by the whole process. Status values are returned to the caller uninterpreted,
 * while failures to bind are thrown.
 */
#include "ClientLibrary.h"

#include "Cp1252.h"
#include "RuntimeError.h"
#include "SettingsStore.h"

#include <dlfcn.h>
#include <string.h>

#include <map>
#include <vector>

namespace ClientLibrary {

namespace {

constexpr const char* kKey = "Link";

// A stored but empty value counts as not set and gives the fallback.
std::string setting(const char* name, const char* fallback) {
  pcport::SettingsStore store(pcport::SettingsStore::Scope::User);
  const auto value = store.read(kKey, name);
  return value && !value->empty() ? *value : std::string(fallback);
}

// The loaded library and the functions found so far, by name.
struct Binding {
  // The function pointers point into this library, so they must be dropped together with it. The
  // path is kept for the error text when a function is missing.
  void* library = nullptr;
  std::string path;
  std::map<std::string, void*> functions;
};
Binding& binding() {
  static Binding b;
  return b;
}

void* lookUp(const char* name) {
  Binding& b = binding();
  const auto found = b.functions.find(name);
  // Functions already found skip both the loading and the symbol search.
  if (found != b.functions.end()) return found->second;
  if (b.library == nullptr) {
    const std::string path = LibraryPath();
    // RTLD_NOW resolves the library's own undefined functions here, so an unmet dependency shows
    // up at loading and not in the middle of a later call. RTLD_LOCAL keeps its symbols from
    // serving libraries loaded afterwards.
    b.library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The pointer stays null on failure, so the next call reads the path again and retries.
    if (b.library == nullptr) throw RuntimeError(RuntimeError::ErrorLoadingDll, path);
    b.path = path;
  }
  void* f = ::dlsym(b.library, name);
  // A missing function is not remembered: the library stays loaded and the next call searches for
  // the name again.
  if (f == nullptr) throw RuntimeError(RuntimeError::DllEntryNotFound, std::string(name) + " in " + b.path);
  b.functions.emplace(name, f);
  return f;
}

// Nothing checks F against the library's real signature, so the type written in each wrapper must
// match it exactly.
template <class F>
F bound(const char* name) {
  return reinterpret_cast<F>(lookUp(name));
}
// The name is turned into the lookup string, so it must be spelled as the library exports it.
// Commas in the function type cause no trouble because they stand inside its parentheses.
#define IL_CALL(type, name) bound<type>(#name)

// A text as the library sees it: the code page's bytes, NUL-terminated, in a buffer of its own
// (at least `room` bytes) that is zeroed when the call is over.
class CText {
 public:
  explicit CText(const std::string& utf8, std::size_t room = 0) {
    const std::string bytes = Cp1252::fromUtf8(utf8);
    // The extra byte holds the terminating NUL: a 5-byte text gets 6 bytes unless `room` asks for
    // more.
    buffer_.assign(std::max(bytes.size() + 1, room), '\0');
    std::copy(bytes.begin(), bytes.end(), buffer_.begin());
  }
  // A plain memset just before the memory is freed may be optimised away; explicit_bzero is not.
  ~CText() { ::explicit_bzero(buffer_.data(), buffer_.size()); }
  CText(const CText&) = delete;
  CText& operator=(const CText&) = delete;
  char* data() { return buffer_.data(); }
  // What the library left: the bytes before the first NUL, back in UTF-8.
  std::string text() const { return Cp1252::toUtf8(std::string(buffer_.data(), ::strnlen(buffer_.data(), buffer_.size()))); }

 private:
  std::vector<char> buffer_;
};

// Keeps the low 32 bits, so 4294967295 comes back as -1.
std::int32_t narrow(UL v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
// Going through the unsigned 32-bit type prevents sign extension: with a 64-bit long, -1 becomes
// 4294967295 and not a number with all 64 bits set. narrow reverses this exactly.
UL widen(std::int32_t v) { return static_cast<UL>(static_cast<std::uint32_t>(v)); }

// Listing handles of the remote-file service are pointers; the model keeps 32-bit numbers.
std::map<std::int32_t, void*>& listings() {
  static std::map<std::int32_t, void*> m;
  return m;
}

}  // namespace

std::string LibraryPath() { return setting("ClientLibrary", IL_CLIENT_LIBRARY_DEFAULT); }

// Resetting the binding also empties the function map, whose pointers are invalid once the library
// is closed. Listing numbers given out earlier stop resolving, but the two transport handles keep
// their values.
void Unbind() {
  Binding& b = binding();
  if (b.library != nullptr) ::dlclose(b.library);
  b = Binding();
  listings().clear();
}

// Starts at 0. The wrappers below take their handle as an argument and don't touch this one, so a
// caller has to store a new handle here itself.
std::int32_t& ConnectionHandle() {
  static std::int32_t h = 0;
  return h;
}
std::int32_t& DataStreamHandle() {
  static std::int32_t h = 0;
  return h;
}

std::string ControlPassword() { return setting("ControlPassword", "Mekoru"); }
std::string DataStreamPassword() { return setting("DataStreamPassword", "quisbelt"); }

std::int32_t startupGC(std::int32_t type, std::int32_t address, std::int32_t speed, std::int32_t retries,
                       std::int32_t flags, std::string& command) {
  // This function takes signed longs, so the other numbers keep their sign by plain conversion and
  // do not go through widen.
  auto f = IL_CALL(long (*)(long, long, long, long, long, char*), startupGC);
  CText text(command);
  // The address is the IPv4 address's 32 bits (network order in memory), not a signed number.
  const long r = f(type, static_cast<long>(static_cast<std::uint32_t>(address)), speed, retries, flags, text.data());
  command = text.text();
  return static_cast<std::int32_t>(r);
}

bool WaitHookSet(bool (*hook)(void* context), void* context) {
  void* f = nullptr;
  // Covers the lookup alone. A library that cannot be loaded gives false as well, just like one
  // without the function.
  try {
    f = lookUp("HRPCWaitHookSet");
  } catch (const RuntimeError&) {
    return false;  // an older or a test library: calls wait without it
  }
  reinterpret_cast<void (*)(bool (*)(void*), void*)>(f)(hook, context);
  return true;
}

void shutdownGC() { IL_CALL(void (*)(), shutdownGC)(); }

std::int32_t DllType(std::int32_t& kind, double& version) {
  auto f = IL_CALL(UL (*)(UL*, double*), DllType);
  // The library writes a whole unsigned long through the pointer, which may be wider than the
  // model's 32 bits, so a local receives it. Starting from the caller's value means that an output
  // the library leaves alone comes back unchanged.
  UL k = widen(kind);
  double v = version;
  const UL r = f(&k, &v);
  kind = narrow(k);
  version = v;
  return narrow(r);
}

std::int32_t EstablishConnection(std::int32_t connectionClass, std::string& name, std::string& password,
                                 std::int32_t& handle) {
  auto f = IL_CALL(UL (*)(UL, char*, char*, UL*), EstablishConnection);
  CText n(name), p(password);
  UL h = widen(handle);
  const UL r = f(widen(connectionClass), n.data(), p.data(), &h);
  // The handle and name are copied back whatever the status is, so the returned value decides
  // whether they mean anything. The password is not copied back.
  handle = narrow(h);
  name = n.text();
  return narrow(r);
}

std::int32_t BreakConnection(std::int32_t handle) { return narrow(IL_CALL(UL (*)(UL), BreakConnection)(widen(handle))); }

std::int32_t ReadParam(std::int32_t handle, std::int32_t method, std::int32_t channel, std::int32_t step,
                       std::int32_t parmId, double& real, std::int32_t& integer) {
  auto f = IL_CALL(UL (*)(UL, UL, UL, UL, UL, double*, long*), ReadParam);
  double r = real;
  // The integer is a signed long on the library's side, so it keeps its sign here, unlike the
  // identifiers, which travel unsigned.
  long i = integer;
  const UL s = f(widen(handle), widen(method), widen(channel), widen(step), widen(parmId), &r, &i);
  real = r;
  integer = static_cast<std::int32_t>(i);
  return narrow(s);
}

std::int32_t WriteParam(std::int32_t handle, std::int32_t method, std::int32_t channel, std::int32_t step,
                        std::int32_t parmId, double real, std::int32_t integer) {
  auto f = IL_CALL(UL (*)(UL, UL, UL, UL, UL, double, long), WriteParam);
  // `integer` widens with its sign, so -1 stays -1 in the library's long.
  return narrow(f(widen(handle), widen(method), widen(channel), widen(step), widen(parmId), real, integer));
}

// The entries go to the library as they are, without widening, so ParamList must have the layout
// the library expects and `list` must hold at least `count` entries. Results arrive directly in
// the caller's array.
std::int32_t ReadParamList(std::int32_t handle, ParamList* list, std::int32_t count) {
  auto f = IL_CALL(UL (*)(UL, ParamList*, UL), ReadParamList);
  return narrow(f(widen(handle), list, widen(count)));
}

std::int32_t WriteParamList(std::int32_t handle, ParamList* list, std::int32_t count) {
  auto f = IL_CALL(UL (*)(UL, ParamList*, UL), WriteParamList);
  return narrow(f(widen(handle), list, widen(count)));
}

std::int32_t ExecuteCommand(std::int32_t handle, std::int32_t channel, std::int32_t command) {
  return narrow(IL_CALL(UL (*)(UL, UL, UL), ExecuteCommand)(widen(handle), widen(channel), widen(command)));
}

// Works like EstablishConnection, without a connection class; the handle returned is the one the
// other DataStream functions take.
std::int32_t DataStreamConnect(std::string& name, std::string& password, std::int32_t& handle) {
  auto f = IL_CALL(UL (*)(char*, char*, UL*), DataStreamConnect);
  CText n(name), p(password);
  UL h = widen(handle);
  const UL r = f(n.data(), p.data(), &h);
  handle = narrow(h);
  name = n.text();
  return narrow(r);
}

std::int32_t DataStreamDisconnect(std::int32_t handle) {
  return narrow(IL_CALL(UL (*)(UL), DataStreamDisconnect)(widen(handle)));
}
std::int32_t DataStreamCollectionStart(std::int32_t handle) {
  return narrow(IL_CALL(UL (*)(UL), DataStreamCollectionStart)(widen(handle)));
}
std::int32_t DataStreamCollectionStop(std::int32_t handle) {
  return narrow(IL_CALL(UL (*)(UL), DataStreamCollectionStop)(widen(handle)));
}

std::int32_t DataStreamRead(std::int32_t handle, std::uint32_t sample[4], std::int32_t valid[4],
                            std::uint32_t& sequence) {
  // Returns a plain int and not an unsigned long, so the status needs no narrowing.
  auto f = IL_CALL(int (*)(UL, UL*, int*, UL*, int*, UL*, int*, UL*, int*, UL*), DataStreamRead);
  UL d[4] = {sample[0], sample[1], sample[2], sample[3]};
  int v[4] = {valid[0], valid[1], valid[2], valid[3]};
  UL seq = sequence;
  // Each channel's sample is followed by its own flag, so the two arrays are interleaved in the
  // call.
  const int r = f(widen(handle), &d[0], &v[0], &d[1], &v[1], &d[2], &v[2], &d[3], &v[3], &seq);
  // Samples are copied whether or not they are flagged, so a reader has to look at valid[i] before
  // using sample[i].
  for (int i = 0; i < 4; ++i) {
    sample[i] = static_cast<std::uint32_t>(d[i]);
    valid[i] = v[i];
  }
  sequence = static_cast<std::uint32_t>(seq);
  return r;
}

std::int32_t RFILECopy(std::string& local, std::string& remote, std::int32_t direction) {
  auto f = IL_CALL(UL (*)(char*, char*, UL), RFILECopy);
  CText l(local), r(remote);
  const UL s = f(l.data(), r.data(), widen(direction));
  // Both names are taken back from the buffers, so the caller's strings change if the library
  // rewrote them.
  local = l.text();
  remote = r.text();
  return narrow(s);
}

std::int32_t RFILERename(std::string& original, std::string& renamed) {
  auto f = IL_CALL(UL (*)(char*, char*), RFILERename);
  CText o(original), n(renamed);
  const UL s = f(o.data(), n.data());
  original = o.text();
  renamed = n.text();
  return narrow(s);
}

std::int32_t RFILEDelete(std::string& name) {
  auto f = IL_CALL(UL (*)(char*), RFILEDelete);
  CText n(name);
  const UL s = f(n.data());
  name = n.text();
  return narrow(s);
}

std::int32_t RFILEDirFirstEntryGet(std::string& pattern, std::string& entry, std::int32_t& listing) {
  auto f = IL_CALL(UL (*)(char*, char*, void**), RFILEDirFirstEntryGet);
  CText p(pattern);
  // Starts zeroed, so an entry the library doesn't fill in comes back as an empty text.
  std::vector<char> buffer(kEntryBuffer, '\0');
  void* h = nullptr;
  const UL s = f(p.data(), buffer.data(), &h);
  pattern = p.text();
  entry = Cp1252::toUtf8(std::string(buffer.data(), ::strnlen(buffer.data(), buffer.size())));
  if (h != nullptr) {
    static std::int32_t next = 0;
    // Numbers run from 1 and return to 1 after INT32_MAX, which avoids signed overflow and keeps 0
    // free to mean no listing. Unbind doesn't reset the counter, so an old number isn't reissued
    // right after it.
    next = next == INT32_MAX ? 1 : next + 1;
    listings()[next] = h;
    listing = next;
  } else {
    listing = 0;
  }
  return narrow(s);
}

std::int32_t RFILEDirNextEntryGet(std::int32_t listing, std::string& entry) {
  auto f = IL_CALL(UL (*)(void*, char*), RFILEDirNextEntryGet);
  // Uses find because operator[] would add an empty listing under an unknown number.
  const auto found = listings().find(listing);
  // An unknown number reaches the library as no listing, which it refuses.
  void* h = found == listings().end() ? nullptr : found->second;
  std::vector<char> buffer(kEntryBuffer, '\0');
  const UL s = f(h, buffer.data());
  entry = Cp1252::toUtf8(std::string(buffer.data(), ::strnlen(buffer.data(), buffer.size())));
  return narrow(s);
}

std::int32_t PresetProgram(std::int32_t handle, std::int32_t method, std::int32_t channel, std::int32_t program) {
  return narrow(IL_CALL(UL (*)(UL, UL, UL, UL), PresetProgram)(widen(handle), widen(method), widen(channel),
                                                               widen(program)));
}

std::int32_t InsertProgramStep(std::int32_t handle, std::int32_t method, std::int32_t channel, std::int32_t program,
                               std::int32_t entry) {
  return narrow(IL_CALL(UL (*)(UL, UL, UL, UL, UL), InsertProgramStep)(widen(handle), widen(method), widen(channel),
                                                                       widen(program), widen(entry)));
}

std::int32_t ReadProgramInfo(std::int32_t handle, std::int32_t method, std::int32_t channel, std::int32_t program,
                             std::int32_t& used, std::int32_t& maximum) {
  auto f = IL_CALL(UL (*)(UL, UL, UL, UL, UL*, UL*), ReadProgramInfo);
  // Both counts travel in and out through wide locals, as in DllType.
  UL u = widen(used), m = widen(maximum);
  const UL s = f(widen(handle), widen(method), widen(channel), widen(program), &u, &m);
  used = narrow(u);
  maximum = narrow(m);
  return narrow(s);
}

}  // namespace ClientLibrary

#undef IL_CALL
