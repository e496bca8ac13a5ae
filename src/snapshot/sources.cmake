quaymark_snapshot_sources(
  guarded_page.cpp
  main.cpp
  page_snapshotter.cpp
  request_channel.cpp
)
