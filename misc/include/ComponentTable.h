#pragma once
// The components of the last analysis as rows of an HTML table. The kinds differ only in the
// columns they print; all are written and read the same way.
#include <vector>

#include "Component.h"
#include "RemoteObject.h"

class ComponentTable : public RemoteObject {
 public:
  ComponentTable();
  // A table is built empty and filled: a copy is an empty table of the same kind.
  ComponentTable(const ComponentTable& aObject);
  ComponentTable& operator=(const ComponentTable&) = delete;
  ~ComponentTable() override;

  void serialize(Serializer& aSer) const override;
  // Appends the components read to those already held.
  void deserialize(const Serializer& aSer) override;

  // Writes one <tr> per component to standard output; the table around them is the caller's.
  virtual void printHtml() const = 0;
  // 0 appended (the table owns it now); -1 for null or no memory (the caller keeps it).
  virtual long addComponent(Component* aComponent);
  // The name cell and the two concentration cells of one row.
  virtual void printComponentData(const Component* aComponent) const;

  // Components announced by the stream in the last read.
  long getCount() const { return mCount; }
  long getNrOfComponents() const { return static_cast<long>(mComponents.size()); }
  // Null outside 0..getNrOfComponents()-1.
  const Component* getComponent(long aIndex) const;

 protected:
  // The row of a component without a valid first value: its name and aDashCells dashes.
  static void printDashRow(const Component& aComponent, int aDashCells);
  // A right-aligned value, or a dash for a negative value or NaN.
  static void printValueCell(double aValue);

  std::vector<Component*> mComponents;

 private:
  long mCount;
};

// Application results, energy methods other than GPA and ASTM: name, raw, normalised, weight %.
class CompTableAnyApp : public ComponentTable {
 public:
  Clone* clone() const override { return new CompTableAnyApp(*this); }
  const ACE_CString& getType() const override { return mTypeName; }
  void printHtml() const override;
  static const ACE_CString mTypeName;
};

// Application results of the GPA and ASTM energy methods: adds the GPM column.
class CompTableAnyAppGPA_ASTM : public ComponentTable {
 public:
  Clone* clone() const override { return new CompTableAnyAppGPA_ASTM(*this); }
  const ACE_CString& getType() const override { return mTypeName; }
  void printHtml() const override;
  static const ACE_CString mTypeName;
};

// Integrator results (application layer disabled): name, calculated amount, retention time.
class CompTablePEKR : public ComponentTable {
 public:
  Clone* clone() const override { return new CompTablePEKR(*this); }
  const ACE_CString& getType() const override { return mTypeName; }
  void printHtml() const override;
  static const ACE_CString mTypeName;
};
