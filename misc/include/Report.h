#pragma once
// An ordered list of labelled values, printed by the web tools as rows of an HTML table.
#include <vector>

#include "RemoteObject.h"
#include "ReportItem.h"

class Report : public RemoteObject {
 public:
  Report();
  // Deep copy: each report owns and deletes its own items.
  Report(const Report& aObject);
  Report& operator=(const Report&) = delete;
  ~Report() override;

  Clone* clone() const override { return new Report(*this); }
  const ACE_CString& getType() const override { return mTypeName; }
  void serialize(Serializer& aSer) const override;
  // Appends the items read to those already held.
  void deserialize(const Serializer& aSer) override;

  // 0 appended (the report owns it now); -1 for null or no memory (the caller keeps it).
  long addReportItem(ReportItem* aReportItem);
  // Writes one <tr> of five cells per item to standard output; the table around them is the caller's.
  void printHtml() const;

  // Items announced by the stream in the last read.
  long getCount() const { return mCount; }
  long getNrOfReportItems() const { return static_cast<long>(mReportItems.size()); }
  // Null outside 0..getNrOfReportItems()-1.
  const ReportItem* getReportItem(long aIndex) const;

  static const ACE_CString mTypeName;

 private:
  long mCount;
  std::vector<ReportItem*> mReportItems;
};
