#pragma once
// The compiled-in pictures and help topics live in a static library; Qt needs one call to keep
// them linked in.
namespace brindle {
void initArt();
}
