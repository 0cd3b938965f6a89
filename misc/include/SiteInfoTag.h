#pragma once
// One setting of the analyser as text: site tag, instrument name, application or network name.
#include <ace/SString.h>

#include "RemoteObject.h"

class SiteInfoTag : public RemoteObject {
 public:
  SiteInfoTag() {}
  explicit SiteInfoTag(const ACE_CString& aTagName) : mTagName(aTagName) {}
  SiteInfoTag(const SiteInfoTag& aObject) = default;
  SiteInfoTag& operator=(const SiteInfoTag& aObject) = default;
  ~SiteInfoTag() override = default;

  Clone* clone() const override { return new SiteInfoTag(*this); }
  const ACE_CString& getType() const override { return mTypeName; }
  void serialize(Serializer& aSer) const override;
  void deserialize(const Serializer& aSer) override;

  const ACE_CString& getTagName() const { return mTagName; }

  static const ACE_CString mTypeName;

 private:
  ACE_CString mTagName;
};
