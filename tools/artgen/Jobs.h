// The art generator's unit of work: one job draws one or more files into the output folder. Jobs
// are independent of each other (they may run on any thread in any order) and deterministic.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct Job {
    std::string name;  // what the job draws, for messages
    std::function<bool(const std::string& outDir)> run;
};

using Jobs = std::vector<Job>;

// Each module adds the jobs of its pictures.
void addBubbleJobs(Jobs& jobs);
void addKitchenJobs(Jobs& jobs);
void addPotJobs(Jobs& jobs);
void addUiJobs(Jobs& jobs);
void addLogoJobs(Jobs& jobs);
void addCookJobs(Jobs& jobs);
void addDataJobs(Jobs& jobs);

// Writes text to dir/name, creating folders on the way.
bool writeTextFile(const std::string& dir, const std::string& name, const std::string& text);

}  // namespace artgen
