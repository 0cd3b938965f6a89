/*
 * Describes the properties of a queued event in one table, built at the first call and shared by
 * all events.
 */
#include "CEvent.h"

const MemberTable& CEvent::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CEvent");
    t.property("EventID", "EEventControlEventID");
    t.property("Data", "Variant");
    t.property("CallingRef", "IEventControl", MemberTable::Access::GetSet);
    return t;
  }();
  return table;
}
