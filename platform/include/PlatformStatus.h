#pragma once
// Status codes of the platform layer. Functions that return unsigned long return 0 for success
// or one of these. The numbers reach users through error reports and must never change.

enum PlatformStatusCode : unsigned long {
  OSX_OK = 0,

  // Comm interface.
  COMMIF_ERR_NO_FREE_DESCRIPTOR = 10001,   // no free comm-interface descriptor
  COMMIF_ERR_NOT_IMPLEMENTED = 10002,      // operation not implemented for this device
  COMMIF_ERR_DEVICE_TYPE = 10003,          // device type not handled
  COMMIF_ERR_NOT_OPEN = 10005,             // descriptor not open; socket write failed
  COMMIF_ERR_DESCRIPTOR_RANGE = 10006,     // descriptor number out of range
  COMMIF_ERR_TIMEOUT = 10011,              // timed out
  COMMIF_ERR_UNKNOWN_CONTROL = 10012,      // unknown control command
  COMMIF_ERR_SEEK_ORIGIN = 10014,          // unknown seek origin
  COMMIF_ERR_DEVICE_FAILURE = 10015,       // device failure
  COMMIF_ERR_FILE_OPEN = 10101,            // file cannot be opened
  COMMIF_ERR_FILE_OPERATION = 10108,       // file or directory operation failed
  COMMIF_ERR_DIRECTORY = 10116,            // directory cannot be opened or has no further entry
  COMMIF_ERR_SHORT_READ = 10117,           // fewer bytes read from a file than asked
  COMMIF_ERR_QUEUE_CREATE = 10151,         // message queue could not be created
  COMMIF_ERR_QUEUE_READ = 10152,           // message queue read failed (other than timing out)

  // Tasks, locks and queues.
  OSX_ERR_NO_MEMORY = 20001,               // out of memory
  OSX_ERR_SEMAPHORE = 20009,               // semaphore handle missing, or semaphore could not be created
  OSX_ERR_SEMAPHORE_WAIT = 20010,          // semaphore wait failed
  OSX_ERR_WAIT_TIMEOUT = 20011,            // wait timed out
  OSX_ERR_QUEUE_RECEIVE = 20015,           // message-queue receive timed out or failed
  OSX_ERR_MUTEX_HANDLE = 20026,            // mutex handle missing
  OSX_ERR_MUTEX_LOCK = 20028,              // mutex lock failed
};

// osxMsgQueueInit reports an allocation failure with the system's out-of-memory error number.
constexpr unsigned long OSX_MSGQ_NO_MEMORY = 12;
