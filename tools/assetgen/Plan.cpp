/*
 * Gathers the files to produce as a list of jobs, then renders, packs and writes them on several
 * threads. The adding methods share one set of names, which turns away a file name already
 * planned, and they build the job list that runPlan later reads. Painters are stored at planning
 * time and called when their job runs. A Png job becomes one picture, a Sheet job one texture with
 * one or more frame lists, and a Raw job is left to its own function.
 */
#include "Plan.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numeric>
#include <thread>

#include "Sheet.h"

namespace assetgen {

// Names are appended to the output directory, so separators are refused, and the leading dot rule
// also stops "..". Control characters fail too, while bytes above 127 pass because the loop reads
// them as unsigned.
bool isSafeFileName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name[0] == '.') return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20) return false;
    return true;
}

// True means refused, so callers can chain it with their other reasons to give up. The name is
// also kept in refused_.
bool Plan::refuseUnsafe(const std::string& name) {
    if (isSafeFileName(name)) return false;
    std::fprintf(stderr, "assetgen: warning: refusing the resource name '%s' (not a plain file name)\n",
                 name.c_str());
    refused_.push_back(name);
    return true;
}

bool Plan::png(const std::string& name, double w, double h, Painter paint) {
    // The name check comes first so that a refused name never enters names_. For a duplicate the
    // first plan stays and this one is dropped.
    if (refuseUnsafe(name) || !names_.insert(name).second) return false;
    Job j;
    j.kind = Job::Png;
    j.file = name;
    j.w = w;
    j.h = h;
    j.paint = std::move(paint);
    // The cost is a relative weight used for ordering: a 100 by 100 point picture counts 1.5.
    j.cost = w * h / 20000.0 + 1;
    jobs_.push_back(std::move(j));
    return true;
}

bool Plan::sheet(const std::string& plist, const std::string& texture, std::vector<FrameJob> frames) {
    // Both names are tested before either is inserted, so a call that fails here reserves nothing.
    if (refuseUnsafe(plist) || refuseUnsafe(texture) || names_.count(plist) || names_.count(texture))
        return false;
    names_.insert(plist);
    names_.insert(texture);
    Job j;
    j.kind = Job::Sheet;
    j.file = plist;
    j.texture = texture;
    j.cost = 4;
    for (const FrameJob& f : frames) {
        j.cost += f.w * f.h / 20000.0;
        frameNames_.insert(f.name);
    }
    // The frames are moved once the loop has read their sizes and names.
    j.frames = std::move(frames);
    jobs_.push_back(std::move(j));
    return true;
}

bool Plan::sharedSheet(const std::vector<std::string>& plists, const std::string& texture,
                       std::vector<FrameJob> frames) {
    // Everything is checked before sheet() adds the job, so that a bad name late in the list can't
    // leave a half-planned sheet.
    if (plists.empty() || refuseUnsafe(texture) || names_.count(texture)) return false;
    for (const std::string& p : plists)
        if (refuseUnsafe(p) || names_.count(p)) return false;
    if (!sheet(plists[0], texture, std::move(frames))) return false;
    for (size_t i = 1; i < plists.size(); ++i) names_.insert(plists[i]);
    // jobs_.back() is the job that sheet() has just added. The first list is its main file, so a
    // frame with plist 1 belongs to extraPlists[0].
    jobs_.back().extraPlists.assign(plists.begin() + 1, plists.end());
    return true;
}

// Looks through the jobs in planning order and takes the first match, so the picture must be
// planned before the sheet that copies it. A whole picture is marked as an exact copy, while a
// sheet's frame keeps the mark it had.
bool Plan::copyForSheet(const std::string& name, FrameJob& out) const {
    for (const Job& j : jobs_) {
        if (j.kind == Job::Png && j.file == name) {
            out = FrameJob{name, 0, j.w, j.h, j.paint};
            out.exactCopy = true;
            return true;
        }
        if (j.kind != Job::Sheet) continue;
        for (const FrameJob& f : j.frames) {
            if (f.name != name) continue;
            out = f;
            // The new sheet has a single list, so the frame's old list number no longer applies.
            out.plist = 0;
            return true;
        }
    }
    return false;
}

bool Plan::packedSheet(const std::string& plist, const std::string& texture,
                       const std::vector<std::string>& files) {
    std::vector<FrameJob> frames;
    for (const std::string& name : files) {
        FrameJob copy;
        // A frame found in another sheet is accepted only if it carries the exact copy mark
        // itself.
        if (!copyForSheet(name, copy) || !copy.exactCopy) {
            std::fprintf(stderr, "assetgen: %s: %s is not a planned picture\n", plist.c_str(), name.c_str());
            return false;
        }
        frames.push_back(std::move(copy));
    }
    return sheet(plist, texture, std::move(frames));
}

// The function is given the full output path and a string for its error text, and its result
// decides whether the job succeeded.
bool Plan::raw(const std::string& name, std::function<bool(const std::string&, std::string&)> fn,
               double cost) {
    if (refuseUnsafe(name) || !names_.insert(name).second) return false;
    Job j;
    j.kind = Job::Raw;
    j.file = name;
    j.raw = std::move(fn);
    j.cost = cost;
    jobs_.push_back(std::move(j));
    return true;
}

Image render(double w, double h, const Painter& paint) {
    // Converts points to whole pixels by rounding: 100 points give 200 pixels, and 45.3 give 91.
    Image img(int(std::lround(w * kScale)), int(std::lround(h * kScale)));
    if (!img.valid()) return img;
    {
        // The inner block ends the drawing context before the surface is flushed and handed on.
        Pen pen(img);
        if (paint) paint(*pen);
    }
    cairo_surface_flush(img.surface());
    return img;
}

namespace {

bool runJob(const Job& j, const std::string& outDir, std::string& error) {
    switch (j.kind) {
        case Job::Png: {
            Image img = render(j.w, j.h, j.paint);
            if (!img.valid() || !img.writePng(outDir + "/" + j.file)) {
                error = "cannot write " + j.file;
                return false;
            }
            return true;
        }
        case Job::Sheet: {
            std::vector<SheetFrame> frames;
            frames.reserve(j.frames.size());
            for (const FrameJob& f : j.frames) {
                frames.push_back({f.name, render(f.w, f.h, f.paint)});
                frames.back().exactCopy = f.exactCopy;
            }
            std::vector<PackedFrame> packed;
            int tw = 0, th = 0;
            std::vector<uint8_t> rgba;
            std::string err;
            // All frames go into one texture, and tw and th receive its size, which each list
            // written below also needs.
            if (!packFrames(frames, packed, tw, th, rgba, err)) {
                error = j.file + ": " + err;
                return false;
            }
            if (!writeFile(outDir + "/" + j.texture, encodePvrCcz(tw, th, rgba))) {
                error = "cannot write " + j.texture;
                return false;
            }
            // packFrames keeps the frame order, so packed[i] belongs to j.frames[i].
            for (size_t p = 0; p <= j.extraPlists.size(); ++p) {
                // Each pass collects the frames of one list: pass 0 writes the main file and pass
                // p writes extraPlists[p - 1]. All of them refer to the same texture.
                std::vector<PackedFrame> mine;
                for (size_t i = 0; i < packed.size(); ++i)
                    if (size_t(j.frames[i].plist) == p) mine.push_back(packed[i]);
                const std::string& name = p == 0 ? j.file : j.extraPlists[p - 1];
                if (!writeFile(outDir + "/" + name, sheetPlist(mine, tw, th, j.texture))) {
                    error = "cannot write " + name;
                    return false;
                }
            }
            return true;
        }
        case Job::Raw:
            return j.raw(outDir + "/" + j.file, error);
    }
    return false;
}

}  // namespace

bool runPlan(const Plan& plan, const std::string& outDir, int threads, std::string& error) {
    const auto& jobs = plan.jobs();
    std::vector<size_t> order(jobs.size());
    std::iota(order.begin(), order.end(), 0);
    // Costly jobs go first, so that a long one is less likely to start last and keep a single
    // thread busy while the others idle. Equal costs keep their planning order.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return jobs[a].cost > jobs[b].cost; });
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex m;
    auto worker = [&] {
        for (;;) {
            // The atomic counter hands each position to exactly one worker, and a position past
            // the end tells the worker to stop.
            size_t i = next.fetch_add(1);
            if (i >= order.size()) return;
            std::string err;
            if (!runJob(jobs[order[i]], outDir, err)) {
                std::lock_guard<std::mutex> lock(m);
                // Just the first failure's message is kept, under the lock because workers share
                // the string. The remaining jobs still run.
                if (!failed.exchange(true)) error = err;
            }
        }
    };
    threads = std::max(1, threads);
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too: 4 threads means 3 started here. Painters
    // therefore run side by side, and any state they share must allow for it.
    for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    // Waiting for all workers comes before the result is read, and they also use locals of this
    // function by reference.
    for (auto& t : pool) t.join();
    return !failed;
}

}  // namespace assetgen
