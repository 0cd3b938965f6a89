// Descriptor table and the dispatch from a descriptor to its device's back-end.
#include "CommIfBackends.h"

#include "osxLog.h"

#include <mutex>

commIfHandle_t commIfDesc[COMMIF_TABLE_SIZE];

namespace {

// Tasks open and close descriptors at the same time (the database writer, serial tasks, the model
// thread): claiming a free entry and taking an open one for closing are each one step under this
// lock, so two opens never get the same descriptor and two closes never close one device twice.
std::mutex gClaimLock;

void release(int desc) {
  std::lock_guard<std::mutex> claim(gClaimLock);
  commIfDesc[desc].active.store(COMMIF_FREE, std::memory_order_release);
}

bool inRange(int desc) { return static_cast<unsigned int>(desc) < static_cast<unsigned int>(COMMIF_TABLE_SIZE); }

// 10006 out of range (negative numbers too), 10005 not open (free, still opening or closing), else 0.
unsigned long checkDescriptor(int desc) {
  if (!inRange(desc)) return COMMIF_ERR_DESCRIPTOR_RANGE;
  if (commIfDesc[desc].active.load(std::memory_order_acquire) != COMMIF_OPEN) return COMMIF_ERR_NOT_OPEN;
  return OSX_OK;
}

}  // namespace

bool commIfIsOpen(int desc, devTypes_t type) {
  return checkDescriptor(desc) == OSX_OK && commIfDesc[desc].info.devType == type;
}

int getNrOfActiveDescriptors() {
  int n = 0;
  for (int i = COMMIF_FIRST_DESCRIPTOR; i < COMMIF_TABLE_SIZE; ++i) {
    if (commIfDesc[i].active.load(std::memory_order_acquire) != COMMIF_FREE) ++n;
  }
  return n;
}

int commIfOpen(int* desc, commIfDevParams_t* params, const char* qname) {
  if (desc == nullptr || params == nullptr) return COMMIF_ERR_DEVICE_TYPE;
  *desc = -1;
  OSX_LOG_DEBUG(2, (LM_DEBUG, "%t commIfOpen params->devType[%d] qname[%s] getNrOfActiveDescriptors [%d]\n",
                    static_cast<int>(params->devType), qname ? qname : "", getNrOfActiveDescriptors()));

  int fd = -1;
  {
    std::lock_guard<std::mutex> claim(gClaimLock);
    for (int i = COMMIF_FIRST_DESCRIPTOR; i < COMMIF_TABLE_SIZE; ++i) {
      if (commIfDesc[i].active.load(std::memory_order_relaxed) == COMMIF_FREE) {
        fd = i;
        commIfDesc[fd].active.store(COMMIF_OPENING, std::memory_order_relaxed);
        break;
      }
    }
  }
  if (fd < 0) return COMMIF_ERR_NO_FREE_DESCRIPTOR;
  *desc = fd;

  int result;
  switch (params->devType) {
    case eVGA: result = commIfVgaOpen(fd, &params->u.vgaParams); break;
    case eNET: result = commIfNetOpen(fd, &params->u.netParams); break;
    case eSERIAL: result = commIfSerialOpen(fd, &params->u.serialParams); break;
    case eFILE: result = commIfFileOpen(fd, &params->u.fileParams); break;
    case eMSG: result = commIfMsgOpen(fd, &params->u.msgParams, qname); break;
    default:
      release(fd);
      *desc = -1;
      return COMMIF_ERR_DEVICE_TYPE;
  }
  commIfDesc[fd].info.devType = params->devType;
  if (result != 0) {
    release(fd);
    *desc = -1;
    return result;
  }
  // Published whole: a task that sees it open sees its device's state too.
  commIfDesc[fd].active.store(COMMIF_OPEN, std::memory_order_release);
  return result;
}

int commIfClose(int desc) {
  if (!inRange(desc)) return static_cast<int>(COMMIF_ERR_DESCRIPTOR_RANGE);
  {
    // Taken for closing in one step: a second close of the same descriptor finds it not open.
    std::lock_guard<std::mutex> claim(gClaimLock);
    if (commIfDesc[desc].active.load(std::memory_order_acquire) != COMMIF_OPEN) {
      return static_cast<int>(COMMIF_ERR_NOT_OPEN);
    }
    commIfDesc[desc].active.store(COMMIF_CLOSING, std::memory_order_relaxed);
  }
  int rc;
  switch (commIfDesc[desc].info.devType) {
    case eVGA: rc = commIfVgaClose(desc); break;
    case eNET: rc = commIfNetClose(desc); break;
    case eSERIAL: rc = commIfSerialClose(desc); break;
    case eFILE: rc = commIfFileClose(desc); break;
    case eMSG: rc = commIfMsgClose(desc); break;
    default: rc = COMMIF_ERR_DEVICE_TYPE; break;
  }
  // Free the entry only after its device is closed, so a task opening meanwhile cannot be given
  // a descriptor whose old device is still being torn down.
  release(desc);
  return rc;
}

unsigned long commIfWrite(int desc, unsigned char* bbuf, unsigned long count, unsigned long* retCount,
                          const ACE_Time_Value* ltimeout, std::size_t* bytes_transferred) {
  if (unsigned long rc = checkDescriptor(desc)) return rc;
  unsigned long dummy = 0;
  if (retCount == nullptr) retCount = &dummy;
  switch (commIfDesc[desc].info.devType) {
    case eVGA: return commIfVgaWrite(desc, bbuf, count, retCount);
    case eNET: return commIfNetWrite(desc, bbuf, count, retCount, ltimeout, bytes_transferred);
    case eSERIAL: return commIfSerialWrite(desc, bbuf, count, retCount);
    case eFILE: return commIfFileWrite(desc, bbuf, count, retCount);
    case eMSG: return commIfMsgWrite(desc, bbuf, count, retCount);
    default: return COMMIF_ERR_DEVICE_TYPE;
  }
}

unsigned long commIfRead(int desc, unsigned char* bbuf, unsigned long count, unsigned long* retCount) {
  if (unsigned long rc = checkDescriptor(desc)) return rc;
  unsigned long dummy = 0;
  if (retCount == nullptr) retCount = &dummy;
  switch (commIfDesc[desc].info.devType) {
    case eVGA: return commIfVgaRead(desc, bbuf, count, retCount);
    case eNET: return commIfNetRead(desc, bbuf, count, retCount);
    case eSERIAL: return commIfSerialRead(desc, bbuf, count, retCount);
    case eFILE: return commIfFileRead(desc, bbuf, count, retCount);
    case eMSG: return commIfMsgRead(desc, bbuf, count, retCount);
    default: return COMMIF_ERR_DEVICE_TYPE;
  }
}

unsigned long commIfReadAvailable(int desc, unsigned char* bbuf, unsigned long count, unsigned long* retCount) {
  if (unsigned long rc = checkDescriptor(desc)) return rc;
  unsigned long dummy = 0;
  if (retCount == nullptr) retCount = &dummy;
  *retCount = 0;
  if (commIfDesc[desc].info.devType != eSERIAL) return COMMIF_ERR_NOT_IMPLEMENTED;
  return commIfSerialReadAvailable(desc, bbuf, count, retCount);
}

unsigned long commIfIoctl(int desc, unsigned long cmd, void* data) {
  if (unsigned long rc = checkDescriptor(desc)) return rc;
  switch (commIfDesc[desc].info.devType) {
    case eVGA: return commIfVgaIoctl(desc, cmd, data);
    case eNET:
      ACE_DEBUG((LM_DEBUG,
                 "%t commIfIoctl: Not implemented! commIfDesc[desc].info.devType = eNET desc[%d] cmd[%d] \n", desc,
                 static_cast<int>(cmd)));
      return COMMIF_ERR_NOT_IMPLEMENTED;
    case eSERIAL: return commIfSerialIoctl(desc, cmd, data);
    case eFILE: return commIfFileIoctl(desc, cmd, data);
    case eMSG: return commIfMsgIoctl(desc, cmd, data);
    default: return COMMIF_ERR_DEVICE_TYPE;
  }
}
