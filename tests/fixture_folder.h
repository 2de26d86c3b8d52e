// The folder of fixture fonts that an end-to-end table runs in: made under
// /tmp before the first test, with the table's files and empty subfolders,
// and removed after the last.
#ifndef GLYPHPEEK_FIXTURE_FOLDER_H
#define GLYPHPEEK_FIXTURE_FOLDER_H

#include "run_tool.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

class FixtureFolder : public ::testing::Environment {
public:
    // dir receives the folder's path; files() gives each file's path below
    // it and its bytes.
    FixtureFolder(std::string *dir, const char *name, std::vector<std::string> subfolders,
                  std::map<std::string, std::string> (*files)())
        : dir_(dir), name_(name), subfolders_(std::move(subfolders)), files_(files)
    {
    }
    void SetUp() override
    {
        std::string templ = "/tmp/" + name_ + "-XXXXXX";
        ASSERT_NE(mkdtemp(&templ[0]), nullptr);
        *dir_ = templ;
        for (const std::string &sub : subfolders_)
            mkdir((*dir_ + "/" + sub).c_str(), 0755);
        for (const auto &f : files_())
            ASSERT_TRUE(write_file(*dir_ + "/" + f.first, f.second)) << f.first;
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + *dir_ + "'";
        if (std::system(cmd.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", dir_->c_str());
    }

private:
    std::string *dir_;
    std::string name_;
    std::vector<std::string> subfolders_;
    std::map<std::string, std::string> (*files_)();
};

#endif
