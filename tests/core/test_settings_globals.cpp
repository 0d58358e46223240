// SPDX-License-Identifier: GPL-3.0-or-later
// The settings and the language among the global objects.

#include "core/uGlobals.h"
#include "core/uQVEventFIFO.h"
#include "model/uQVAllData.h"
#include "program/uGlobalObjects.h"
#include "settings/uQVLanguage.h"
#include "settings/uQVSettings.h"
#include "test_settings_support.h"

using namespace settings_test;

TEST(SettingsGlobals, CreatedAndFreedWithTheOthers) {
  TConfigHome home;
  TEventFIFO dispatcher;
  // The event queue points at a dispatcher local to this test, so it is reset to null at the end;
  // otherwise later tests would see a pointer to a destroyed object.
  EventFIFO = &dispatcher;
  CreateGlobals();
  ASSERT_NE(Settings, nullptr);
  ASSERT_NE(Language, nullptr);
  // A freshly created data model must start without a notice root.
  EXPECT_EQ(AllData->GetNoticeRoot(), nullptr);
  EXPECT_EQ(Settings->SettingsFileName, home.SettingsFile());
  // Nothing is read yet.
  EXPECT_EQ(Language->Code, "DEU");
  EXPECT_EQ(Language->GetMenuText("File", "N10"), "");

  // The start sequence: settings, then the language in the settings' language.
  WriteText(home.SettingsFile(), "<QuillerySettings><Language>ENG</Language></QuillerySettings>");
  // Order matters. Language->Load leaves Code at its default, so the code read from the settings
  // is copied in afterwards. Only then does the menu lookup that was empty before loading return
  // text.
  Settings->Load();
  Language->Load();
  Language->Code = Settings->Language;
  EXPECT_EQ(Language->GetMenuText("File", "N10"), "File");

  TQVSettings* settings = Settings;
  TQVLanguage* language = Language;
  // NewDocument must keep the very same Settings and Language objects, not replacements.
  NewDocument();
  EXPECT_EQ(Settings, settings) << "a new document keeps the settings";
  EXPECT_EQ(Language, language);

  // FreeGlobals must set every pointer it frees back to null, including AllData and Globals.
  FreeGlobals();
  EXPECT_EQ(Settings, nullptr);
  EXPECT_EQ(Language, nullptr);
  EXPECT_EQ(AllData, nullptr);
  EXPECT_EQ(Globals, nullptr);
  EventFIFO = nullptr;
}
