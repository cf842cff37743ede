#pragma once

#include "images/EmbedImage.h"

class MimeSourceFactory_Quorin;

// The collection, ended by a record whose data is null.
extern const EmbedImage embed_image_vec[];

// Registers the collection as the source of images that rich text asks for
// by name, at most once; runs before main.
void qInitImages_Quorin();
// Removes it again and puts back the source it replaced; runs after main.
void qCleanupImages_Quorin();

// The registered factory, or null while the collection is not registered.
MimeSourceFactory_Quorin *registeredImageFactory_Quorin();
