/*
 * Carries four column texts as one object that can be cloned, identified by a type name, and
 * written to or read from a Serializer. Once built, its texts change only through deserialize or
 * assignment.
 */
#pragma once
// The descriptions of the four channel columns.
#include <ace/SString.h>

#include "RemoteObject.h"

class ColumnDescriptions : public RemoteObject {
 public:
  ColumnDescriptions();
  ColumnDescriptions(const ACE_CString& aColumn1, const ACE_CString& aColumn2, const ACE_CString& aColumn3,
                     const ACE_CString& aColumn4);
  ColumnDescriptions(const ColumnDescriptions& aObject) = default;
  ColumnDescriptions& operator=(const ColumnDescriptions& aObject) = default;
  ~ColumnDescriptions() override = default;

  // The copy is allocated with new and not kept here, so whoever receives it has to delete it.
  Clone* clone() const override { return new ColumnDescriptions(*this); }
  const ACE_CString& getType() const override { return mTypeName; }
  void serialize(Serializer& aSer) const override;
  void deserialize(const Serializer& aSer) override;

  const ACE_CString& getDescriptionColumn1() const { return mDescriptionColumn1; }
  const ACE_CString& getDescriptionColumn2() const { return mDescriptionColumn2; }
  const ACE_CString& getDescriptionColumn3() const { return mDescriptionColumn3; }
  const ACE_CString& getDescriptionColumn4() const { return mDescriptionColumn4; }

  // One name shared by all instances; getType returns a reference to it.
  static const ACE_CString mTypeName;

 private:
  ACE_CString mDescriptionColumn1;
  ACE_CString mDescriptionColumn2;
  ACE_CString mDescriptionColumn3;
  ACE_CString mDescriptionColumn4;
};
