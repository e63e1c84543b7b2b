#pragma once
// Marks that a profile declares metadata; the metadata page is shown for it.
class TMetadata {};
