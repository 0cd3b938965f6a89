// Semaphores, critical sections, prioritised tasks, time and the serial link's exit events.
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <new>
#include <thread>

#include "ClientPort.h"
#include "PortSync.h"

namespace clientport {
namespace detail {

// Implements semaphores, recursive locks, tasks, the clock and two kinds of event on top of
// standard C++, pthreads and eventfd. Semaphores and tasks are heap objects whose address is the
// handle; creating one enters it in the name table, and the delete or end call removes the name
// before freeing it. Event handles carry a file descriptor instead. The link's exit events are
// plain flags that share the lock and condition variable of the message queues, so setting them
// also ends a wait in a queue receive.
void say(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stdout, format, args);
  va_end(args);
  std::fflush(stdout);
}

}  // namespace detail

// ------------------------------------------------------------------------------------------------
// Semaphores

namespace {

struct Semaphore {
  std::mutex m;
  std::condition_variable cv;
  long count = 0;
  long maximum = 1;
};

}  // namespace

unsigned long osxCreateSemaphore(int initial, int maximum, osxHANDLE* handle, const char* name) {
  if (handle == nullptr) return OSX_ERR_SEMAPHORE;
  if (maximum <= 0 || initial < 0 || initial > maximum) return EINVAL;
  Semaphore* s = new (std::nothrow) Semaphore;
  if (s == nullptr) return ENOMEM;
  s->count = initial;
  s->maximum = maximum;
  *handle = s;
  // A full name table costs the semaphore its name but does not fail the creation.
  if (osxNameTableRegister(s, name)) {
    detail::say("Semaphore name set to %s.\n", name != nullptr ? name : "");
  } else {
    detail::say("We could not set the semaphore name.\n");
  }
  return 0;
}

unsigned long osxDeleteSemaphore(osxHANDLE handle) {
  if (handle == nullptr) return OSX_ERR_SEMAPHORE;
  // The name goes first, so the table does not keep an address that a later allocation could
  // reuse. No thread may still be waiting on the semaphore at this point.
  osxNameTableUnRegister(handle);
  delete static_cast<Semaphore*>(handle);
  return 0;
}

unsigned long osxAcquireSemaphore(osxHANDLE handle, osxWaitFlag_t flag, unsigned long timeOut) {
  Semaphore* s = static_cast<Semaphore*>(handle);
  if (s == nullptr) return OSX_ERR_SEMAPHORE;
  if (flag != eOSX_WAIT_FOREVER && flag != eOSX_WAIT_TIMEOUT) return OSX_ERR_SEMAPHORE_WAIT;
  std::unique_lock<std::mutex> lock(s->m);
  // timeOut is ignored with the forever flag; 0xFFFFFFFF passed with the time-out flag asks for
  // the same wait.
  const unsigned long ms = flag == eOSX_WAIT_FOREVER ? 0xFFFFFFFFUL : timeOut;
  if (!detail::waitFor(lock, s->cv, ms, [s] { return s->count > 0; })) return OSX_ERR_WAIT_TIMEOUT;
  // Relies on the mutex being held since the predicate saw a count above 0; otherwise two waiters
  // could take the same unit.
  --s->count;
  return 0;
}

unsigned long osxReleaseSemaphore(osxHANDLE handle) {
  Semaphore* s = static_cast<Semaphore*>(handle);
  if (s == nullptr) return OSX_ERR_SEMAPHORE;
  {
    std::lock_guard<std::mutex> lock(s->m);
    // A release beyond the maximum leaves the count as it is: with maximum 1 and count 1 the
    // caller gets EOVERFLOW.
    if (s->count >= s->maximum) return EOVERFLOW;
    ++s->count;
  }
  // One release adds one unit, so waking one waiter is enough.
  s->cv.notify_one();
  return 0;
}

// ------------------------------------------------------------------------------------------------
// Critical sections

unsigned long osxInitializeCriticalSection(osxCriticalSection_t* cs) {
  if (cs == nullptr) return OSX_ERR_NO_MEMORY;
  // Recursive, so a thread may enter a section it already holds, and must leave it as many times
  // as it entered.
  cs->pcs = new (std::nothrow) std::recursive_mutex;
  return cs->pcs != nullptr ? 0UL : static_cast<unsigned long>(OSX_ERR_NO_MEMORY);
}

unsigned long osxEnterCriticalSection(osxCriticalSection_t* cs) {
  if (cs != nullptr && cs->pcs != nullptr) static_cast<std::recursive_mutex*>(cs->pcs)->lock();
  return 0;
}

unsigned long osxLeaveCriticalSection(osxCriticalSection_t* cs) {
  if (cs != nullptr && cs->pcs != nullptr) static_cast<std::recursive_mutex*>(cs->pcs)->unlock();
  return 0;
}

void osxDeleteCriticalSection(osxCriticalSection_t* cs) {
  if (cs == nullptr || cs->pcs == nullptr) return;
  delete static_cast<std::recursive_mutex*>(cs->pcs);
  // The null pointer turns a second delete, and a later enter or leave, into a no-op.
  cs->pcs = nullptr;
}

// ------------------------------------------------------------------------------------------------
// Tasks

namespace {

// The new thread reads this block through runTask, so it has to outlive the thread;
// osxEndTaskHandle frees it after the join.
struct Task {
  pthread_t thread{};
  void (*fn)(void*) = nullptr;
  void* param = nullptr;
  int nice = 0;
  // A pthread may be joined just once, so later joins return the stored joinResult.
  bool joined = false;
  int joinResult = 0;
};

// exchange returns the previous value, so the first refused raise is logged and later ones stay
// quiet.
std::atomic<bool> gRaiseRefusedLogged{false};

void* runTask(void* arg) {
  Task* t = static_cast<Task*>(arg);
  if (t->nice != 0) {
    // On Linux a nice value belongs to a single thread, and setpriority takes its kernel thread
    // id. The task therefore sets its own priority here, before fn runs.
    const pid_t tid = static_cast<pid_t>(::syscall(SYS_gettid));
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), t->nice) != 0 && t->nice < 0 &&
        !gRaiseRefusedLogged.exchange(true)) {
      // Unprivileged users cannot raise a thread: the task runs at normal priority.
      detail::say("Raised task priority not permitted (errno %d); running at normal.\n", errno);
    }
  }
  t->fn(t->param);
  return nullptr;
}

}  // namespace

// Nice values run from 19, the weakest, to -20, the strongest. Class 9 gives -10; class 7 takes
// the default 0, for which runTask leaves the priority alone.
int taskNiceValue(unsigned long priorityClass) {
  switch (priorityClass) {
    case 1: case 2: return 19;            // idle
    case 3: case 4: case 5: return 10;    // lowest
    case 6: return 5;                     // below normal
    case 8: return -5;                    // above normal
    case 9: case 10: case 11: return -10; // highest
    case 12: case 13: return -20;         // time critical
    default: return 0;                    // normal
  }
}

unsigned long osxBeginTask(void (*fn)(void*), unsigned long stackSize, unsigned long priorityClass, void* param,
                           osxTaskHandle_t* handle, const char* name) {
  if (priorityClass < 1 || priorityClass > 13) return kTaskClass;
  if (fn == nullptr) return EINVAL;
  Task* t = new (std::nothrow) Task;
  if (t == nullptr) return ENOMEM;
  t->fn = fn;
  t->param = param;
  t->nice = taskNiceValue(priorityClass);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // pthread_attr_setstacksize refuses sizes below PTHREAD_STACK_MIN, so small requests are raised
  // to it; 0 keeps the system default.
  if (stackSize > 0) pthread_attr_setstacksize(&attr, std::max<unsigned long>(stackSize, PTHREAD_STACK_MIN));
  // The thread may start at once, so fn, param and nice are filled in before this call.
  const int rc = pthread_create(&t->thread, &attr, runTask, t);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    // No thread was started, so nothing else refers to the block.
    delete t;
    return static_cast<unsigned long>(rc);
  }
  // The task may already be running or finished here, so fn must not count on its handle or name
  // being stored yet.
  if (handle != nullptr) *handle = t;
  osxNameTableRegister(t, name);
  return 0;
}

void osxBeginningOfTask() {}

// Blocks until fn returns. The joined flag has no lock, so joins on one handle must not overlap.
unsigned long osxTaskJoin(osxTaskHandle_t handle) {
  Task* t = static_cast<Task*>(handle);
  if (t == nullptr) return 0;
  if (!t->joined) {
    t->joinResult = pthread_join(t->thread, nullptr);
    t->joined = true;
  }
  return static_cast<unsigned long>(t->joinResult);
}

unsigned long osxEndTaskHandle(osxTaskHandle_t handle) {
  Task* t = static_cast<Task*>(handle);
  if (t == nullptr) return 0;
  osxNameTableUnRegister(t);
  // Nothing here tells the task to stop; the caller must have arranged for fn to return, or this
  // waits without end.
  const unsigned long rc = osxTaskJoin(t);
  delete t;
  return rc;
}

void osxSleep(unsigned long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// ------------------------------------------------------------------------------------------------
// Time and host

unsigned long osxGetTime(unsigned* hour, unsigned* minute, unsigned* second, unsigned* day, unsigned* month,
                         unsigned* year) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&now, &tm) == nullptr) return 1;
  if (hour) *hour = static_cast<unsigned>(tm.tm_hour);
  if (minute) *minute = static_cast<unsigned>(tm.tm_min);
  if (second) *second = static_cast<unsigned>(tm.tm_sec);
  if (day) *day = static_cast<unsigned>(tm.tm_mday);
  // tm_mon counts from 0 and tm_year from 1900: 0 becomes month 1, and 124 becomes 2024.
  if (month) *month = static_cast<unsigned>(tm.tm_mon + 1);
  if (year) *year = static_cast<unsigned>(tm.tm_year + 1900);
  return 0;
}

unsigned long osxSetSystemTime(unsigned, unsigned, unsigned, unsigned, unsigned, unsigned) { return 0; }

void osxGetEthernetAddr(unsigned char* address) {
  if (address != nullptr) std::fill(address, address + 6, 0);
}

// ------------------------------------------------------------------------------------------------
// Events: the eventfd's counter stays above 0 once set (nobody reads it), so it stays signalled.

namespace {
// The handle is the descriptor plus one, so descriptor 0 becomes handle 1 and null stays free to
// mean no event.
int eventFd(osxHANDLE event) { return static_cast<int>(reinterpret_cast<std::intptr_t>(event)) - 1; }
}  // namespace

unsigned long osxEventCreate(osxHANDLE* event) {
  if (event == nullptr) return EINVAL;
  *event = nullptr;
  // Non-blocking, so a set on a full counter returns at once instead of hanging the caller.
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return static_cast<unsigned long>(errno);
  *event = reinterpret_cast<osxHANDLE>(static_cast<std::intptr_t>(fd) + 1);
  return 0;
}

void osxEventSet(osxHANDLE event) {
  if (event == nullptr) return;
  const std::uint64_t one = 1;
  if (::write(eventFd(event), &one, sizeof one) < 0) {
    // Only a counter at its maximum refuses: it is set already.
  }
}

bool osxEventIsSet(osxHANDLE event) {
  if (event == nullptr) return false;
  // A time-out of 0 makes this a pure query, and since the counter is not read the event stays
  // set.
  pollfd p{eventFd(event), POLLIN, 0};
  return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

void osxEventClose(osxHANDLE event) {
  if (event != nullptr) ::close(eventFd(event));
}

// ------------------------------------------------------------------------------------------------
// Exit events: manual-reset flags under the queue lock, so queue waiters see them at once.

namespace {
bool gEventsExist = false;
std::atomic<bool> gSendExit{false};
std::atomic<bool> gReceiveExit{false};
}  // namespace

// Also clears flags left by an earlier link, so a new one does not start with its exit already
// signalled.
void linkExitEventsCreate() {
  std::lock_guard<std::mutex> lock(detail::queueLock());
  gEventsExist = true;
  gSendExit = false;
  gReceiveExit = false;
}

void linkExitEventsSet() {
  {
    // Changing the flags under the queue lock keeps a waiter from testing its predicate just
    // before the change and then sleeping through the notify.
    std::lock_guard<std::mutex> lock(detail::queueLock());
    // A set before create or after close is dropped.
    if (!gEventsExist) return;
    gSendExit = true;
    gReceiveExit = true;
  }
  // One condition variable serves all queues, so every waiter has to wake and test its own
  // predicate.
  detail::queueWake().notify_all();
}

void linkExitEventsClose() {
  std::lock_guard<std::mutex> lock(detail::queueLock());
  gEventsExist = false;
  gSendExit = false;
  gReceiveExit = false;
}

// Written under the queue lock, so queue waiters see them with their predicate; serial reads poll them.
bool linkSendExitSet() { return gSendExit; }
bool linkReceiveExitSet() { return gReceiveExit; }

bool linkExitEventsOpen() {
  std::lock_guard<std::mutex> lock(detail::queueLock());
  return gEventsExist;
}

}  // namespace clientport
