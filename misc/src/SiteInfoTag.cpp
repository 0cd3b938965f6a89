/*
 * Sends and reads a body made of one string, the tag name alone.
 */
#include "SiteInfoTag.h"

#include "Serializer.h"

const ACE_CString SiteInfoTag::mTypeName("SiteInfoTag");

void SiteInfoTag::serialize(Serializer& aSer) const { aSer.serialize(mTagName); }

void SiteInfoTag::deserialize(const Serializer& aSer) { aSer.readCString(mTagName); }
