#pragma once
// The list of files to write and the worker pool that writes them.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Gfx.h"

namespace assetgen {

// Draws in points on a canvas of the job's size (the context is already scaled to pixels).
using Painter = std::function<void(cairo_t*)>;

struct FrameJob {
    std::string name;
    int plist = 0;        // which of the job's sheet descriptions lists this frame
    double w = 0, h = 0;  // points
    Painter paint;
    bool exactCopy = false;  // the copy of a loose picture of the same name (SheetFrame::exactCopy)
};

struct Job {
    enum Kind { Png, Sheet, Raw } kind = Png;
    std::string file;                      // PNG name, first sheet description name or raw file name
    std::vector<std::string> extraPlists;  // further descriptions sharing the texture (FrameJob::plist 1..)
    std::string texture;                   // sheet texture name
    double w = 0, h = 0;                   // PNG size in points
    Painter paint;
    std::vector<FrameJob> frames;
    std::function<bool(const std::string& path, std::string& error)> raw;
    double cost = 1;  // rough work estimate, for scheduling the big jobs first
};

// A resource name must be a plain file name: no directories, no leading dot, no control
// characters (a world file cannot make the generator write outside the pack).
bool isSafeFileName(const std::string& name);

class Plan {
  public:
    // Each name is written once; a second request for the same name is ignored.
    bool png(const std::string& name, double w, double h, Painter paint);
    bool sheet(const std::string& plist, const std::string& texture, std::vector<FrameJob> frames);
    // One texture listed by several sheet descriptions; frames pick theirs by FrameJob::plist.
    bool sharedSheet(const std::vector<std::string>& plists, const std::string& texture,
                     std::vector<FrameJob> frames);
    bool raw(const std::string& name, std::function<bool(const std::string&, std::string&)> fn,
             double cost = 1);
    // A frame for another sheet drawing what `name` draws: a planned picture (as its exact copy)
    // or a frame of a planned sheet (packed the same way). False when nothing planned has the name.
    bool copyForSheet(const std::string& name, FrameJob& out) const;
    // A sheet of exact copies of pictures planned with png() (which stay written too), as high as
    // its frames need. False, naming the culprit on stderr, when a name is no planned picture.
    bool packedSheet(const std::string& plist, const std::string& texture,
                     const std::vector<std::string>& files);
    bool has(const std::string& name) const { return names_.count(name) != 0; }
    // Frame names written by sheets (a frame may also be wanted on its own).
    bool hasFrame(const std::string& name) const { return frameNames_.count(name) != 0; }
    const std::vector<Job>& jobs() const { return jobs_; }
    const std::set<std::string>& names() const { return names_; }
    // Names refused as unsafe, with a warning each.
    const std::vector<std::string>& refused() const { return refused_; }

  private:
    bool refuseUnsafe(const std::string& name);
    std::vector<std::string> refused_;
    std::vector<Job> jobs_;
    std::set<std::string> names_;
    std::set<std::string> frameNames_;
};

// Writes every job into outDir with `threads` workers. Reports the first failure.
bool runPlan(const Plan& plan, const std::string& outDir, int threads, std::string& error);

// Renders one frame / picture job into an image of twice its point size.
Image render(double w, double h, const Painter& paint);

}  // namespace assetgen
