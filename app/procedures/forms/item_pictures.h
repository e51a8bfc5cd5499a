#pragma once
// The pictures and documents of the item an equipment form shows: the strip of their thumbnails
// with Add, Remove and Show beside it, and files dropped onto the form. Equip_Form holds what the
// user adds and removes until the record is saved (data::PictureEdits); Equip_View only shows.
//
// Added files are read and their thumbnails made on a chain of their own, the busy cursor up and
// OK held back meanwhile, so that a large picture never stops the window; the original bytes are
// kept exactly as they were read. Show opens a picture large in a window of its own and hands a
// document to the desktop's viewer, from a copy in the temporary folder.
#include "app/forms/form.h"
#include "app/guarded/pictures.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace forms {

// A picture or PDF document read from a file, with its thumbnail: nullopt and why not when the
// file cannot be read or is neither (the message names the file). Safe on any chain.
std::optional<data::Picture> readPictureFile(const std::string& path, std::string& why);

// The largest file taken (bytes).
inline constexpr std::int64_t LargestPictureFile = 200LL << 20;

class ItemPictures {
public:
    struct Controls {
        int strip;
        int add = 0; // 0: none (the view)
        int remove = 0;
        int show;
        int ok = 0; // held back while thumbnails are made
    };
    explicit ItemPictures(Controls controls);
    ~ItemPictures();
    ItemPictures(const ItemPictures&) = delete;
    ItemPictures& operator=(const ItemPictures&) = delete;

    // Once the window is shown: the item's stored pictures into the strip.
    void load(Form& form);
    // The accepted event of one of its controls; false when the control is none of them.
    rt::Task<bool> accepted(Form& form, int control);
    // Pictures were added or removed since the form read the item.
    bool changed() const { return edits_ && edits_->changed(); }

    // Posted to the strip when the thumbnails of added files are made.
    static constexpr int PicturesMade = 2;

private:
    struct Work;
    void add(Form& form, std::vector<std::string> paths);
    rt::Task<> taken(Form& form);
    void remove(Form& form);
    rt::Task<> show(Form& form);
    void fill(Form& form, int current);

    Controls controls_;
    std::optional<data::PictureEdits> edits_;  // Equip_Form's only
    std::vector<data::Picture> shown_;         // as the strip shows them
    std::vector<std::shared_ptr<Work>> works_; // batches being read, oldest first
};

} // namespace forms
