// A world with the UI toolkit's and the widgets' component types, and the shared UI root state
// cleared before and after.
#pragma once

#include "engine/ui/ui_components.h"
#include "engine/ui/ui_root.h"
#include "support/engine_fixture.h"
#include "ui/exports.h"

namespace quendra::test {

class WidgetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        UIRoot::ResetShared();
        RegisterUIComponents();
        RegisterUIWidgetComponents();
    }
    void TearDown() override {
        UIRoot::ResetShared();
        EngineTest::TearDown();
    }
};

}  // namespace quendra::test
