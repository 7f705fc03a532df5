# Makes the thumbnail of a file as Nautilus does: GNOME's thumbnail factory runs the thumbnailer
# the file's type names and saves the result in $XDG_CACHE_HOME/thumbnails. Prints its path.
import sys

import gi

gi.require_version("GnomeDesktop", "3.0")
from gi.repository import Gio, GnomeDesktop  # noqa: E402

path = sys.argv[1]
file = Gio.File.new_for_path(path)
info = file.query_info("standard::content-type,time::modified", Gio.FileQueryInfoFlags.NONE, None)
uri = file.get_uri()
mtime = info.get_attribute_uint64("time::modified")
factory = GnomeDesktop.DesktopThumbnailFactory.new(GnomeDesktop.DesktopThumbnailSize.LARGE)
pixbuf = factory.generate_thumbnail(uri, info.get_content_type())
factory.save_thumbnail(pixbuf, uri, mtime)
print(factory.lookup(uri, mtime))
