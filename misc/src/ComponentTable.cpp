/*
 * Holds component rows that it owns, passes them through a Serializer and prints them as HTML
 * rows. Rows enter through addComponent, which deserialize uses as well, and the destructor
 * deletes them. The three printHtml methods share one pattern: a row whose first value is negative
 * or NaN becomes a row of dashes; otherwise printComponentData writes the first three cells and
 * two of the kinds add more.
 */
#include "ComponentTable.h"

#include <ace/Log_Msg.h>

#include <cstdio>
#include <new>

#include "HtmlText.h"
#include "TextEncoding.h"
#include "Serializer.h"

const ACE_CString CompTableAnyApp::mTypeName("CompTableAnyApp");
const ACE_CString CompTableAnyAppGPA_ASTM::mTypeName("CompTableAnyAppGPA_ASTM");
const ACE_CString CompTablePEKR::mTypeName("CompTablePEKR");

namespace {
const size_t kInitialCapacity = 32;
}

ComponentTable::ComponentTable() : mCount(0) { mComponents.reserve(kInitialCapacity); }

// Takes nothing from the source: copying its pointers would make both tables delete the same
// components. clone() goes through here, so it gives an empty table too.
ComponentTable::ComponentTable(const ComponentTable&) : RemoteObject(), mCount(0) {
  mComponents.reserve(kInitialCapacity);
}

ComponentTable::~ComponentTable() {
  for (Component* lComponent : mComponents) {
    delete lComponent;
  }
}

long ComponentTable::addComponent(Component* aComponent) {
  if (aComponent == nullptr) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("ComponentTable::addComponent: no component given\n")));
    return -1;
  }
  // If growing fails, push_back leaves the vector as it was, so the pointer is not stored and the
  // caller still owns it.
  try {
    // The vector doubles its capacity when full, like the row array it stands for.
    mComponents.push_back(aComponent);
  } catch (const std::bad_alloc&) {
    ACE_ERROR((LM_ERROR, ACE_TEXT("ComponentTable::addComponent: no memory for row [%d]\n"),
               static_cast<int>(mComponents.size())));
    return -1;
  }
  return 0;
}

const Component* ComponentTable::getComponent(long aIndex) const {
  if (aIndex < 0 || aIndex >= getNrOfComponents()) return nullptr;
  return mComponents[static_cast<size_t>(aIndex)];
}

void ComponentTable::serialize(Serializer& aSer) const {
  // Writes the number of rows held, not mCount: after two complete reads of 3 rows each, mCount is
  // 3 but 6 rows are held.
  aSer.serialize(getNrOfComponents());
  for (const Component* lComponent : mComponents) {
    lComponent->serialize(aSer);
  }
}

void ComponentTable::deserialize(const Serializer& aSer) {
  mCount = 0;
  long lCount = 0;
  // mCount was cleared first, so a failed count leaves it at 0 while rows from earlier reads
  // remain.
  if (!aSer.readCount(lCount, Component::mMinBodyBytes, "ComponentTable")) {
    return;
  }
  mCount = lCount;
  for (long i = 0; i < lCount; ++i) {
    Component* lComponent = new (std::nothrow) Component();
    if (lComponent == nullptr || !lComponent->deserialize(aSer)) {
      ACE_ERROR((LM_ERROR, ACE_TEXT("ComponentTable::deserialize: component [%d] of [%d] could not be read\n"),
                 static_cast<int>(i), static_cast<int>(lCount)));
      delete lComponent;
      // Rows read before the failure stay in the table, while mCount keeps the announced number,
      // so the two can differ.
      return;
    }
    if (addComponent(lComponent) != 0) {
      delete lComponent;
      return;
    }
  }
}

void ComponentTable::printComponentData(const Component* aComponent) const {
  if (aComponent == nullptr) return;
  const std::string lName = misc::htmlEscape(misc::toUtf8(aComponent->getName().c_str()).c_str());
  if (aComponent->getBridgeNr() > 0 && aComponent->getIgnored() != 0) {
    std::printf(
        "<td>%s</td><td align=\"right\" class=\"normalData\">%1.4f</td><td align=\"right\" class=\"normalData\">bridged "
        "comp.</td>",
        lName.c_str(), aComponent->getValue1());
  } else if (aComponent->getValue2() == 0.0) {
    // The zero test is exact: a second value of 0.00001 takes the last branch and prints as
    // 0.0000, not as a dash.
    std::printf("<td>%s</td><td align=\"right\" class=\"normalData\">%1.4f</td><td align=\"right\" class=\"normalData\">-</td>",
                lName.c_str(), aComponent->getValue1());
  } else {
    std::printf(
        "<td>%s</td><td align=\"right\" class=\"normalData\">%1.4f</td><td align=\"right\" class=\"normalData\">%1.4f</td>",
        lName.c_str(), aComponent->getValue1(), aComponent->getValue2());
  }
}

void ComponentTable::printDashRow(const Component& aComponent, int aDashCells) {
  std::printf("<tr><td>%s</td>", misc::htmlEscape(misc::toUtf8(aComponent.getName().c_str()).c_str()).c_str());
  for (int i = 0; i < aDashCells; ++i) {
    std::printf("<td align=\"right\" class=\"normalData\">-</td>");
  }
  std::printf("</tr>\n");
}

void ComponentTable::printValueCell(double aValue) {
  if (aValue >= 0.0) {
    std::printf("<td align=\"right\" class=\"normalData\">%1.4f</td>", aValue);
  } else {
    std::printf("<td align=\"right\" class=\"normalData\">-</td>");
  }
}

void CompTableAnyApp::printHtml() const {
  for (const Component* lComponent : mComponents) {
    // Written as a negated >= so that NaN, for which >= is false, also takes the dash row.
    if (!(lComponent->getValue1() >= 0.0)) {
      // The name and three dashes match the four cells of a normal row: name and values 1 to 3.
      printDashRow(*lComponent, 3);
      continue;
    }
    std::printf("<tr>");
    printComponentData(lComponent);
    printValueCell(lComponent->getValue3());
    std::printf("</tr>\n");
  }
}

void CompTableAnyAppGPA_ASTM::printHtml() const {
  for (const Component* lComponent : mComponents) {
    if (!(lComponent->getValue1() >= 0.0)) {
      // One dash more than in CompTableAnyApp, for the cell of value 4.
      printDashRow(*lComponent, 4);
      continue;
    }
    std::printf("<tr>");
    printComponentData(lComponent);
    printValueCell(lComponent->getValue3());
    printValueCell(lComponent->getValue4());
    std::printf("</tr>\n");
  }
}

void CompTablePEKR::printHtml() const {
  for (const Component* lComponent : mComponents) {
    if (!(lComponent->getValue1() >= 0.0)) {
      // Two dashes, since nothing is added here after the three cells of printComponentData.
      printDashRow(*lComponent, 2);
      continue;
    }
    std::printf("<tr>");
    printComponentData(lComponent);
    std::printf("</tr>\n");
  }
}
