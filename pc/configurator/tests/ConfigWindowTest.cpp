// The configurator's window on the offscreen platform: the widgets follow the rules' controls by
// user type and state, user entries reach the record through OK, and the close box is refused after
// a download until OK closes the window.
#include "ConfigWindow.h"

#include "ConfigTestSupport.h"
#include "FakeClientTestSupport.h"
#include "UsbConfigWindow.h"
#include "IoPositionWindow.h"
#include "IInstrConfig.h"
#include "OffscreenQtApp.h"
#include "QtHelpPort.h"
#include "TempRoot.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QTableWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QUrl>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

using namespace configurator;

class WindowFixture : public ::testing::Test {
 public:
  // OK stores "4711.cfg" under a temporary application folder.
  WindowFixture() {
    frametest::offscreenQtApp();
    const std::string app = temp.dir() + "/app/";
    testsupport::makeDirs(app + "Config");
    root.IKeldaData()->AppPath(app);
    root.IKeldaData()->DKeldaDFilePaths()->SetAppDirNames(app, 4711);
  }
  void record(std::int32_t serial) {
    CConfig& r = *root.DConfig();
    r.InstrInfo()->InstSerialNumber(serial);
    r.InstrInfo()->MPUFirmware(31279.0);
    for (int b = 0; b < 4; ++b) r.IPAddress(b, "10");
    r.ModbusSerialBaudrate(9600);
    r.ModbusSerialDatabits(8);
    r.PortTypeCOM3(3), r.PortTypeCOM4(3);
    for (int c = 1; c <= 4; ++c) r.Channel(c)->ChanInstalled(c != 4);
  }
  void open(std::int16_t userType) {
    form = std::make_unique<ConfigPresenter>(ConfigPresenter::Parts{root, messages, "Lindra", "Lumbrel", "op"}, userType, 4711,
                                        [this] { ++done; });
    form->Load(1.02);
    window = std::make_unique<ConfigWindow>(*form, "Lumbrel", "Lindra");
    window->show();
  }
  template <class T>
  T* find(const char* name) const {
    T* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  testsupport::TempRoot temp;
  IInstrConfig root;
  configtest::RecordingMessages messages;
  int done = 0;
  std::unique_ptr<ConfigPresenter> form;
  std::unique_ptr<ConfigWindow> window;
};

TEST_F(WindowFixture, ServiceUserSeesNoServicesResetOrDownloads) {
  record(4711);
  open(2);
  EXPECT_EQ(window->windowTitle(), "Lindra Configuration (Service)");
  EXPECT_FALSE(find<QGroupBox>("frmServices")->isVisible());
  EXPECT_FALSE(find<QPushButton>("cmdReset")->isVisible());
  window->tabs()->setCurrentIndex(1);
  EXPECT_FALSE(find<QPushButton>("CmdDownload")->isVisible());
  EXPECT_TRUE(find<QPushButton>("cmdUpload")->isVisible());
  EXPECT_EQ(window->tabs()->tabText(2), "Lumbrel");
  EXPECT_EQ(find<QLabel>("lblSerialNr")->text(), "4711");
  // A connected instrument's hardware is not edited here; channel 4 is not installed.
  EXPECT_FALSE(window->tabs()->isTabEnabled(0));
  EXPECT_FALSE(find<QCheckBox>("chkModInstalled3")->isEnabled());
}

// Help opens the window's page, F1 the chosen tab's (the window's until a tab is chosen), each as the
// workbench's Help does: the local page by number in the application folder's help folder, the
// pointer busy meanwhile.
TEST_F(WindowFixture, HelpOpensTheWindowsPageAndF1TheChosenTabs) {
  record(4711);
  open(3);
  std::vector<QUrl> opened;
  std::vector<Qt::CursorShape> cursors;
  workbench::QtHelpPort help(window.get(), [&](const QUrl& url) {
    opened.push_back(url);
    cursors.push_back(window->cursor().shape());
    return true;
  });
  const std::string folder = temp.dir() + "/app/help/";
  // The pages are installed: a missing one is said in a box instead of opened.
  std::filesystem::create_directories(folder);
  for (int topic : {465, 126, 134, 125}) std::ofstream(folder + std::to_string(topic) + ".html") << "<html></html>\n";
  window->setHelp(&help, folder);
  auto* f1 = find<QShortcut>("F1");
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(QKeySequence(Qt::Key_F1), f1->key());
  const auto page = [&](int topic) { return QUrl::fromLocalFile(QString::fromStdString(folder) + QString::number(topic) + ".html"); };

  emit f1->activated();
  window->tabs()->setCurrentIndex(3);
  emit f1->activated();
  find<QToolButton>("picHelp")->click();
  window->tabs()->setCurrentIndex(4);
  emit f1->activated();
  window->tabs()->setCurrentIndex(2);
  emit f1->activated();
  EXPECT_EQ((std::vector<QUrl>{page(465), page(126), page(465), page(134), page(125)}), opened);
  EXPECT_EQ(std::vector<Qt::CursorShape>(5, Qt::WaitCursor), cursors);
  EXPECT_EQ(Qt::ArrowCursor, window->cursor().shape());
}

TEST_F(WindowFixture, AdministratorEntriesReachTheRecordThroughOk) {
  record(1);  // virtual: stored without validation
  open(3);
  EXPECT_EQ(window->windowTitle(), "Lindra Configuration (Admin)");
  EXPECT_TRUE(find<QCheckBox>("chkOffLineInst")->isChecked());
  find<QCheckBox>("chkBackflush1")->setChecked(true);
  find<QComboBox>("cmbBaudRate")->setCurrentIndex(7);
  window->clickOk();
  EXPECT_TRUE(root.DConfig()->Channel(2)->BackflushEnabled());
  EXPECT_EQ(root.DConfig()->ModbusSerialBaudrate(), 115200);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(testsupport::fileExists(temp.dir() + "/app/Config/4711.cfg"));
}

TEST_F(WindowFixture, CloseBoxRefusedAfterADownload) {
  record(4711);
  open(3);
  form->DownloadDone();
  window->push();
  EXPECT_FALSE(find<QPushButton>("cmdCancel")->isEnabled());
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(done, 0);
  window->clickOk();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(done, 1);
}

TEST_F(WindowFixture, OkWithoutASerialStaysOpen) {
  record(0);
  open(3);
  window->clickOk();
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Invalid configuration."});
  EXPECT_TRUE(window->isVisible());
  window->clickCancel();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(done, 1);
}

// The Automation tab's handlers through the widgets: an entry past its limit is cut back and stored,
// a count the instrument cannot serve turns dark red and bold, the board button scrolls.
TEST_F(WindowFixture, AutomationCountsThroughTheWidgets) {
  record(0);
  CConfig& r = *root.DConfig();
  open(3);
  InstrumentOps ops({*form, root, messages, "Lindra", {}, {}});
  window->setOps(&ops);
  r.TotalDetectedDigOutputs(4);
  auto* alarm = find<QLineEdit>("txtAlarmRelays");
  alarm->setText("50");
  emit alarm->editingFinished();
  EXPECT_EQ(alarm->text(), "38");
  EXPECT_EQ(r.MaxRelayAlarms(), 38);
  EXPECT_TRUE(alarm->styleSheet().contains("bold"));
  alarm->setText("2");
  emit alarm->editingFinished();
  EXPECT_FALSE(alarm->styleSheet().contains("bold"));
  auto* timed = find<QLineEdit>("txtEventRelays");
  timed->setText("4");
  emit timed->editingFinished();
  EXPECT_EQ(find<QLabel>("lblDetectedTXEventRelays")->text(), "2");
  EXPECT_TRUE(timed->styleSheet().contains("192, 0, 0"));
  r.BoardAddress(1, 13);
  find<QPushButton>("cmdScrollBoardAddress")->click();
  EXPECT_EQ(find<QLabel>("lblhBoardAddr")->text(), "1");
  EXPECT_EQ(find<QLabel>("lblBoardAddress")->text(), "5");
}

// The user settings tab: each channel's "Disabled" box and carrier gas, and the common settings,
// show the record and go back through OK into their own fields (the channels' values differ from
// their neighbours').
TEST_F(WindowFixture, UserSettingsShowAndReachTheirOwnFieldsThroughOk) {
  record(1);
  CConfig& r = *root.DConfig();
  const bool disabled[] = {false, true, true, false};
  const std::int16_t gas[] = {1, 2, 3, 0};
  for (int c = 1; c <= 4; ++c) {
    r.Channel(c)->ChanInstalled(true);
    r.Channel(c)->ChanDisabled(disabled[c - 1]);
    r.Channel(c)->CarrierGas(gas[c - 1]);
  }
  r.ContinuousFlow(false);
  r.PeakSimulation(true);
  r.FlushCycles(2);
  open(3);
  auto* tab = find<QWidget>("frmUserSettings");
  auto* grid = qobject_cast<QGridLayout*>(tab->layout());
  ASSERT_NE(grid, nullptr);
  const auto cell = [grid](int row, int column) { return grid->itemAtPosition(row, column)->widget(); };
  const std::int16_t chosenGas[] = {2, 3, 0, 1};
  for (int c = 1; c <= 4; ++c) {
    SCOPED_TRACE(c);
    auto* box = qobject_cast<QCheckBox*>(cell(c, 1));
    auto* carrier = qobject_cast<QComboBox*>(cell(c, 2));
    ASSERT_TRUE(box && carrier);
    EXPECT_EQ(box->text(), "Disabled");
    EXPECT_EQ(box->isChecked(), disabled[c - 1]);
    EXPECT_EQ(carrier->currentIndex(), gas[c - 1]);
    ASSERT_TRUE(box->isEnabled());
    box->click();
    carrier->setCurrentIndex(chosenGas[c - 1]);
  }
  EXPECT_FALSE(find<QCheckBox>("chkContinuousFlow")->isChecked());
  EXPECT_TRUE(find<QCheckBox>("chkPeakSim")->isChecked());
  EXPECT_EQ(find<QComboBox>("cmbFlushCycles")->currentIndex(), 2);
  find<QCheckBox>("chkContinuousFlow")->click();
  find<QCheckBox>("chkPeakSim")->click();
  find<QComboBox>("cmbFlushCycles")->setCurrentIndex(3);
  window->clickOk();
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(r.Channel(c)->ChanDisabled(), !disabled[c - 1]) << c;
    EXPECT_EQ(r.Channel(c)->CarrierGas(), chosenGas[c - 1]) << c;
  }
  EXPECT_TRUE(r.ContinuousFlow());
  EXPECT_FALSE(r.PeakSimulation());
  EXPECT_EQ(r.FlushCycles(), 3);
}

// A connected instrument's Modbus serial settings changed in the window: OK asks for a download
// first and keeps the window open, whichever of the four settings changed.
TEST_F(WindowFixture, ChangedModbusSerialSettingsAskForADownloadFirst) {
  const struct {
    const char* box;
    int position;
  } rows[] = {{"cmbBaudRate", 7}, {"cmbDatabits", 1}, {"cmbStopbits", 1}, {"cmbParity", 2}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.box);
    record(4711);
    root.DConfig()->ModbusSerialStopbits(0);
    root.DConfig()->ModbusSerialParity(0);
    messages.shown.clear();
    open(3);
    auto* box = find<QComboBox>(r.box);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEnabled());
    ASSERT_NE(box->currentIndex(), r.position);
    box->setCurrentIndex(r.position);
    window->clickOk();
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Modbus serial settings changed!\nThis change must be downloaded first."});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(done, 0);
  }
}

TEST_F(WindowFixture, ChosenTabSetsTheHelpContext) {
  record(0);
  open(3);
  InstrumentOps ops({*form, root, messages, "Lindra", {}, {}});
  window->setOps(&ops);
  auto* tabs = find<QTabWidget>("SSTab1");
  const std::int32_t expected[] = {122, 124, 125, 126, 134};
  for (int tab : {0, 2, 3, 4, 1}) {
    SCOPED_TRACE(tab);
    tabs->setCurrentIndex(tab);
    EXPECT_EQ(ops.helpContext, expected[tab]);
    EXPECT_EQ(tabs->property("helpContext").toInt(), expected[tab]);
  }
  ops.TabClicked(7);
  EXPECT_EQ(ops.helpContext, 124);
}

// "Show I/O Configuration" stores the window's counts first and shows the table of what they ask,
// with one message per shortage; the menu copies the table and refuses to print it.
TEST_F(WindowFixture, IoConfigurationShowsTheStoredCounts) {
  record(0);
  CConfig& r = *root.DConfig();
  r.TotalDetectedDigOutputs(4);
  r.TotalDetectedExtBoards(0);
  open(3);
  InstrumentOps ops({*form, root, messages, "Lindra", {}, {}});
  window->setOps(&ops);
  auto* alarm = find<QLineEdit>("txtAlarmRelays");
  alarm->setText("3");
  emit alarm->editingFinished();
  messages.shown.clear();
  int rows = -1;
  std::string clip;
  std::vector<std::string> duringTable;
  frametest::whenModal<IoPositionWindow>([&](IoPositionWindow* w) {
    rows = w->grid()->rowCount();
    // The shortages are told by the window's loop, once it has turned.
    QTimer::singleShot(0, w, [&, w] {
      duringTable = messages.texts();
      w->findChild<QAction*>("mnuIOCopyToClipboard")->trigger();
      clip = QGuiApplication::clipboard()->text().toStdString();
      w->findChild<QAction*>("mnuIOPrint")->trigger();
      w->reject();
    });
  });
  find<QPushButton>("cmd_IO_Info")->click();
  EXPECT_EQ(rows, 3) << "two alarm relays on the main board and the empty row";
  EXPECT_EQ(duringTable, std::vector<std::string>{"There are not enough I/O's to provide 3 alarms"});
  EXPECT_EQ(clip.rfind("#\tI/O\tBoard ID, Type, Address\tChannel\tDescription\t\n", 0), 0u);
  EXPECT_NE(clip.find("2\tDigital IO 2\tON-BOARD-RELAYS\tExternal Relay #2\tAlarm relay 2\t\n"), std::string::npos);
  EXPECT_EQ(messages.texts().back(), "Use Copy to Clipboard for getting a hardcopy of this table");
  EXPECT_EQ(messages.shown.back().icon, workbench::MsgIcon::Exclamation);
  EXPECT_EQ(ops.helpContext, 126);
}

// "Configure USB" on the scripted client library: no instrument leaves the record's list after one
// message; the menu item reads the instrument's list into the grid.
TEST(UsbWindow, RecordListThenInstrumentList) {
  frametest::offscreenQtApp();
  testsupport::TempRoot temp;
  fakeclient::Bound bound{FAKE_CLIENT};
  fakeclient::Control fake{FAKE_CLIENT};
  ASSERT_NE(fake.lib, nullptr);
  IInstrConfig root;
  configtest::RecordingMessages messages;
  CConfig& r = *root.DConfig();
  r.InstrInfo()->MPUFirmware(31279.0);
  for (int b = 0; b < 4; ++b) r.IPAddress(b, b == 0 ? "10" : "1");
  r.USBDeviceActualListSize(2);
  r.USBDeviceSerialNumber(0, "REC0");
  r.USBDeviceIsDetected(0, true);
  r.USBDeviceSerialNumber(1, "REC1");
  r.USBDeviceIsDetected(1, false);
  fake.SetResult("EstablishConnection", 1016);
  UsbTable table({root, messages, {}});
  UsbConfigWindow window(table);
  QTableWidget* grid = window.grid();
  EXPECT_EQ(window.windowTitle(), "Configure USB");
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "USB Serial No.");
  ASSERT_EQ(grid->rowCount(), 3) << "two entries and the empty row";
  EXPECT_EQ(grid->item(1, 1)->text(), "REC1");
  EXPECT_FALSE(grid->item(1, 2)->data(Qt::UserRole).toBool());
  EXPECT_TRUE(grid->item(0, 2)->data(Qt::UserRole).toBool());
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"FAILED: EstablishConnection error 1016"});
  EXPECT_FALSE(grid->item(0, 1)->flags() & Qt::ItemIsEditable);

  fake.ClearResult("EstablishConnection");
  fake.SetValue(0, 0, 0, 690, 0, 5, 0);
  fake.SetValue(0, 0, 0, 13000, 0, 1, 0);
  fake.SetValue(0, 0, 0, 13001, 0, 15, 0);
  fake.SetValue(0, 0, 0, 13002, 0, 'X', 0);
  fake.SetValue(0, 0, 0, 13003, 0, 1, 0);
  QAction* upload = window.findChild<QAction*>("mnuUploadUSBConfiguration");
  ASSERT_NE(upload, nullptr);
  upload->trigger();
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(0, 1)->text(), "X");
  EXPECT_EQ(grid->item(1, 1)->text(), "");
}

// One control of a tab: what it shows for the record, what the user enters, and the record's field
// after OK in the control's own terms. A check box shows and stores "1" or "0" and is clicked; a list
// shows its entry's text and is chosen by the text (as activated by a user); a text box is given
// its text and left; a label (read only) is only read.
struct TabRow {
  std::string what;
  QWidget* control;
  std::string shown, entered;
  std::function<std::string()> stored;
};

// The tabs' tables: every control is read before any is entered (an entry's handler can show the
// record again), then OK stores the window and each field is read back.
class TabFixture : public WindowFixture {
 public:
  void fillAndWriteBack(const std::vector<TabRow>& rows) {
    enter(rows);
    if (HasFatalFailure()) return;
    window->clickOk();
    ASSERT_EQ(done, 1) << "stored";
    for (const TabRow& row : rows) EXPECT_EQ(row.stored(), row.entered) << row.what;
  }

 private:
  static void enter(const std::vector<TabRow>& rows);
};

void TabFixture::enter(const std::vector<TabRow>& rows) {
  for (const TabRow& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_NE(r.control, nullptr);
    std::string shown = "?";
    if (auto* check = qobject_cast<QCheckBox*>(r.control)) shown = check->isChecked() ? "1" : "0";
    else if (auto* list = qobject_cast<QComboBox*>(r.control)) shown = list->currentText().toStdString();
    else if (auto* box = qobject_cast<QLineEdit*>(r.control)) shown = box->text().toStdString();
    else if (auto* label = qobject_cast<QLabel*>(r.control)) shown = label->text().toStdString();
    EXPECT_EQ(shown, r.shown);
    EXPECT_TRUE(r.control->isEnabled());
  }
  for (const TabRow& r : rows) {
    SCOPED_TRACE(r.what);
    if (auto* check = qobject_cast<QCheckBox*>(r.control)) {
      if ((check->isChecked() ? "1" : "0") != r.entered) check->click();
    } else if (auto* list = qobject_cast<QComboBox*>(r.control)) {
      const int index = list->findText(QString::fromStdString(r.entered));
      ASSERT_GE(index, 0) << r.entered;
      list->setCurrentIndex(index);
      emit list->activated(index);
    } else if (auto* box = qobject_cast<QLineEdit*>(r.control)) {
      box->setText(QString::fromStdString(r.entered));
      emit box->editingFinished();
    } else if (!qobject_cast<QLabel*>(r.control)) {
      ADD_FAILURE() << "no control of a known kind";
    }
  }
}

std::string flag(bool b) { return b ? "1" : "0"; }

std::string digitsOf(const std::string& text) {
  std::string digits;
  for (const char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

// The Hardware tab of a virtual instrument, and the address the window shows above the tabs: each
// channel's boxes and detector differ from their neighbours' in the channel and the column, so a box
// filled from or stored into its neighbour's field fails.
TEST_F(TabFixture, HardwareTabShowsAndWritesBackItsOwnFields) {
  record(1);
  CConfig& r = *root.DConfig();
  const bool installed[] = {true, true, false, true};
  const bool injHeat[] = {false, true, true, false};
  const bool backflush[] = {true, false, true, false};
  const std::int16_t detector[] = {2, 0, 0, 2};
  for (int c = 1; c <= 4; ++c) {
    auto chan = r.Channel(c);
    chan->ChanInstalled(installed[c - 1]);
    chan->InjHeatEnabled(injHeat[c - 1]);
    chan->BackflushEnabled(backflush[c - 1]);
    chan->DetectorType(detector[c - 1]);
  }
  r.HeatedSampleInlet(true);
  const char* address[] = {"10", "27", "3", "201"};
  for (int b = 0; b < 4; ++b) r.IPAddress(b, address[b]);
  open(3);
  window->tabs()->setCurrentIndex(0);
  const auto named = [this](const QString& name) { return window->findChild<QWidget*>(name); };
  std::vector<TabRow> rows;
  for (int c = 1; c <= 4; ++c) {
    const QString i = QString::number(c - 1);
    auto chan = r.Channel(c);
    const std::string n = " " + std::to_string(c);
    rows.push_back({"installed" + n, named("chkModInstalled" + i), flag(installed[c - 1]), flag(!installed[c - 1]),
                    [chan] { return flag(chan->ChanInstalled()); }});
    rows.push_back({"heated injector" + n, named("chkInjHeat" + i), flag(injHeat[c - 1]), flag(!injHeat[c - 1]),
                    [chan] { return flag(chan->InjHeatEnabled()); }});
    rows.push_back({"backflush" + n, named("chkBackflush" + i), flag(backflush[c - 1]), flag(!backflush[c - 1]),
                    [chan] { return flag(chan->BackflushEnabled()); }});
    rows.push_back({"detector" + n, named("cmbDetector" + i), detector[c - 1] == 2 ? "DMD" : "TCD",
                    detector[c - 1] == 2 ? "TCD" : "DMD", [chan] {
                      const std::int16_t type = chan->DetectorType();
                      return std::string(type == 2 ? "DMD" : type == 0 ? "TCD" : "?");
                    }});
  }
  rows.push_back({"heated sample line", named("chkHeatedSampleLine"), "1", "0",
                  [&r] { return flag(r.HeatedSampleInlet()); }});
  for (int b = 0; b < 4; ++b)
    rows.push_back({"address byte " + std::to_string(b), named(QString("lblIPaddress%1").arg(b)), address[b], address[b],
                    [&r, b] { return digitsOf(r.IPAddress(b)); }});
  fillAndWriteBack(rows);
}

// The application tab: each channel's description, the pressure unit and the instrument number.
TEST_F(TabFixture, ApplicationTabShowsAndWritesBackItsOwnFields) {
  record(1);
  CConfig& r = *root.DConfig();
  const char* names[] = {"Inlet A", "Inlet B", "Return C", "Flare D"};
  const char* typed[] = {"North 1", "South 2", "East 3", "West 4"};
  for (int c = 1; c <= 4; ++c) r.Channel(c)->ChannelName(names[c - 1]);
  r.PressUnit(1);
  r.InstNrParamStore(2);
  open(3);
  window->tabs()->setCurrentIndex(2);
  auto* grid = qobject_cast<QGridLayout*>(window->tabs()->widget(2)->layout());
  ASSERT_NE(grid, nullptr);
  std::vector<TabRow> rows;
  for (int c = 1; c <= 4; ++c) {
    auto chan = r.Channel(c);
    rows.push_back({"description " + std::to_string(c), grid->itemAtPosition(c, 1)->widget(), names[c - 1], typed[c - 1],
                    [chan] { return chan->ChannelName(); }});
  }
  const auto unit = [&r] { return std::string(r.PressUnit() == 0 ? "kPa" : r.PressUnit() == 1 ? "PSI" : "?"); };
  rows.push_back({"pressure unit", find<QComboBox>("cmbPressUnit"), "PSI", "kPa", unit});
  rows.push_back({"instrument number", find<QComboBox>("cmbInstNr"), "3", "2",
                  [&r] { return std::to_string(r.InstNrParamStore() + 1); }});
  fillAndWriteBack(rows);
}

// The Automation tab: the five I/O counts (the analog ones stored as their box is left), the stream
// selector, each port's function, the port types and the Modbus serial settings. The ports swap their
// functions, so a port read from or stored as another fails; the record's port members name the
// function of each port afterwards.
TEST_F(TabFixture, AutomationTabShowsAndWritesBackItsOwnFields) {
  record(1);
  CConfig& r = *root.DConfig();
  r.TotalDetectedDigOutputs(60);
  r.MaxRelayAlarms(5);
  r.MaxTXEvents(2);
  r.MaxDigitalInputs(7);
  r.Max420mASignals(9);
  r.MaxAnalogInputs(3);
  r.AutoSamplerIndex(1);
  r.SamplerMaxStreams(12);
  r.ExternalStreamControl(true);
  r.StartWhenExternalReadyIn(false);
  r.ModbusComPort(kPortCom1);
  r.LCDComport(kPortCom2);
  r.ModbusRedundantComport(kPortCom3);
  r.StreamSelectorComPort(0);
  r.FieldCaseComport(0);
  r.PortTypeCOM3(1);
  r.PortTypeCOM4(2);
  r.ModbusSerialBaudrate(19200);
  r.ModbusSerialDatabits(7);
  r.ModbusSerialStopbits(1);
  r.ModbusSerialParity(2);
  open(3);
  InstrumentOps ops({*form, root, messages, "Lindra", {}, {}});
  window->setOps(&ops);
  window->tabs()->setCurrentIndex(3);
  const auto count = [&r](std::int16_t (CConfig::*read)() const) {
    return [&r, read] { return std::to_string((r.*read)()); };
  };
  // The function the record gives a port.
  const auto function = [&r](int port) {
    return [&r, port] {
      if (r.StreamSelectorComPort() == port && r.AutoSamplerIndex() == 2) return std::string("SSV-VICI");
      if (r.LCDComport() == port) return std::string("LCD");
      if (r.ModbusComPort() == port) return std::string("Modbus");
      if (r.ModbusRedundantComport() == port) return std::string("Modbus Red.");
      if (r.FieldCaseComport() == port) return std::string("Field Case");
      return std::string("Not used");
    };
  };
  const char* portTypes[] = {"RS232", "RS422", "RS485 2-wire", "RS485 4-wire"};
  const auto portType = [&r, portTypes](std::int16_t (CConfig::*read)() const) {
    return [&r, read, portTypes] {
      const std::int16_t t = (r.*read)();
      return std::string(t >= 0 && t <= 3 ? portTypes[t] : "?");
    };
  };
  const char* parities[] = {"None", "Odd", "Even"};
  const std::vector<TabRow> rows = {
      {"alarm relays", find<QLineEdit>("txtAlarmRelays"), "5", "11", count(&CConfig::MaxRelayAlarms)},
      {"timed relays", find<QLineEdit>("txtEventRelays"), "2", "4", count(&CConfig::MaxTXEvents)},
      {"digital inputs", find<QLineEdit>("txtDIs"), "7", "13", count(&CConfig::MaxDigitalInputs)},
      {"analog outputs", find<QLineEdit>("txtAnalogOutputs"), "9", "15", count(&CConfig::Max420mASignals)},
      {"analog inputs", find<QLineEdit>("txtAnalogInputs"), "3", "5", count(&CConfig::MaxAnalogInputs)},
      {"streamer type", find<QComboBox>("cmbVICI"), "Relays (solenoids)", "SSV-VICI",
       [&r] { return std::string(r.AutoSamplerIndex() == 1 ? "Relays (solenoids)" : r.AutoSamplerIndex() == 2 ? "SSV-VICI" : "?"); }},
      {"streams", find<QLineEdit>("txtStreams"), "12", "21", count(&CConfig::SamplerMaxStreams)},
      {"host stream control", find<QCheckBox>("chkExternalStreamControl"), "1", "0",
       [&r] { return flag(r.ExternalStreamControl()); }},
      {"external ready in", find<QCheckBox>("chkExternalReadyIn"), "0", "1",
       [&r] { return flag(r.StartWhenExternalReadyIn()); }},
      {"COM1", find<QComboBox>("cmbCOM1"), "Modbus", "Not used", function(kPortCom1)},
      {"COM2", find<QComboBox>("cmbCOM3"), "LCD", "Field Case", function(kPortCom2)},
      {"COM3", find<QComboBox>("cmbCOM4"), "Modbus Red.", "Modbus", function(kPortCom3)},
      {"COM4", find<QComboBox>("cmbCOM5"), "Not used", "Modbus Red.", function(kPortCom4)},
      {"USB", find<QComboBox>("cmbCOM6"), "Not used", "SSV-VICI", function(kPortUsb)},
      {"COM3 port type", find<QComboBox>("cmbPortType0"), "RS422", "RS485 2-wire", portType(&CConfig::PortTypeCOM3)},
      {"COM4 port type", find<QComboBox>("cmbPortType1"), "RS485 2-wire", "RS232", portType(&CConfig::PortTypeCOM4)},
      {"baud rate", find<QComboBox>("cmbBaudRate"), "19200", "57600",
       [&r] { return std::to_string(r.ModbusSerialBaudrate()); }},
      {"data bits", find<QComboBox>("cmbDatabits"), "7", "8", [&r] { return std::to_string(r.ModbusSerialDatabits()); }},
      {"stop bits", find<QComboBox>("cmbStopbits"), "2", "1",
       [&r] { return std::string(r.ModbusSerialStopbits() == 0 ? "1" : r.ModbusSerialStopbits() == 1 ? "2" : "?"); }},
      {"parity", find<QComboBox>("cmbParity"), "Even", "Odd", [&r, parities] {
         const std::int16_t p = r.ModbusSerialParity();
         return std::string(p >= 0 && p <= 2 ? parities[p] : "?");
       }},
  };
  fillAndWriteBack(rows);
}

}  // namespace

namespace {

// The port grid's type boxes stand in one column: COM3's box right under "Port Type" and above COM4's,
// not a column further right. Checked at the window's own size and at a wider one.
TEST_F(WindowFixture, PortTypeBoxesOfCom3AndCom4StandInOneColumn) {
  record(1);
  open(3);
  window->tabs()->setCurrentIndex(3);
  auto* com3 = find<QComboBox>("cmbPortType0");
  auto* com4 = find<QComboBox>("cmbPortType1");
  auto* com4Function = find<QComboBox>("cmbCOM5");
  ASSERT_TRUE(com3 && com4 && com4Function);
  for (const int extraWidth : {0, 300}) {
    SCOPED_TRACE(extraWidth);
    window->resize(window->width() + extraWidth, window->height());
    QCoreApplication::processEvents();
    ASSERT_TRUE(com3->isVisible());
    ASSERT_TRUE(com4->isVisible());
    const QRect three(com3->mapTo(window.get(), QPoint(0, 0)), com3->size());
    const QRect four(com4->mapTo(window.get(), QPoint(0, 0)), com4->size());
    const QRect function(com4Function->mapTo(window.get(), QPoint(0, 0)), com4Function->size());
    EXPECT_EQ(three.left(), four.left());
    EXPECT_EQ(three.width(), four.width());
    EXPECT_LT(three.bottom(), four.top()) << "COM3's box stands above COM4's";
    EXPECT_EQ(four.top(), function.top()) << "COM4's type box is on its function's row";
    EXPECT_GT(four.left(), function.right());
  }
}

}  // namespace
