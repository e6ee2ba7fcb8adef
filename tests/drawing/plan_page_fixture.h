#pragma once
// A plan page for the 2-D drawing tests: measured in the fixed-ratio text
// metrics (a code unit advances h / 2, the cell is h, the ascent 4 h / 5), a
// canvas written into a scratch folder and read back by the independent
// scene reader. The account profile and the settings are put back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/plan_canvas.h"
#include "drawing/plan_font.h"
#include "support/emf_scene.h"
#include "support/scoped_state.h"

class PlanPageScope {
public:
    PlanPageScope() {
        setTextMetricsMode(TextMetricsMode::FixedRatio);
        dir_ = std::filesystem::temp_directory_path() /
               ("vuzi_plan_page_" + std::to_string(::getpid()) + "_" + std::to_string(serial()++));
        // A folder of this name is a leftover of an ended process that had our
        // process id: start from an empty one.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        theAccountProfile.version = u"V9.1";
        theSettings.zxtEmf.qBlackLines.value = false;
    }
    ~PlanPageScope() {
        setTextMetricsMode(TextMetricsMode::FontFile);
        // A canvas left open (a test that stopped before finish) writes its
        // file when it goes, which would make the folder again.
        canvas_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    PlanPageScope(const PlanPageScope&) = delete;
    PlanPageScope& operator=(const PlanPageScope&) = delete;

    // A new open canvas; the plain transform maps (x, z) to page (z, x).
    PlanCanvas& open(int32_t width, int32_t height, const char* name = "page.emf") {
        canvas_ = std::make_unique<PlanCanvas>(width, height);
        canvas_->transform = Proj2d(1.0f, Xz(0, 0), false);
        path_ = dir_ / name;
        canvas_->open(utf8ToWStr(path_.string()));
        return *canvas_;
    }
    // Closes the canvas (writing its file) and reads the drawing back.
    EmfScene finish() {
        canvas_->close();
        keepForCheck();
        return readEmfSceneFile(path_.string());
    }
    // Under the metafile check (tests/drawing/plan2d_emf_check.py) every
    // page a test finishes is copied into its folder, named after the test.
    void keepForCheck() const {
        const char* dir = std::getenv("VUZI_EMF_CHECK_DIR");
        if (dir == nullptr || *dir == '\0' || !std::filesystem::exists(path_)) return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "page";
        static int n = 0;
        name += "." + std::to_string(++n) + ".emf";
        std::error_code ec;
        std::filesystem::copy_file(path_, std::filesystem::path(dir) / name,
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
    PlanCanvas& canvas() { return *canvas_; }
    const std::filesystem::path& path() const { return path_; }
    const std::filesystem::path& dir() const { return dir_; }

private:
    static int& serial() {
        static int n = 0;
        return n;
    }
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
    ScopedRestore<Settings> settings_{theSettings};
    std::filesystem::path dir_;
    std::filesystem::path path_;
    std::unique_ptr<PlanCanvas> canvas_;
};
